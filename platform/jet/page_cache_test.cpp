// The page cache a book's connection keeps: the log-in's small one while a
// LogInPageCache is held, by connections open before it and opened inside
// it, the walks' larger one again after the last ends.
#include "platform/jet/page_cache.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/jet/database.h"
#include "platform/jet/test_support.h"

namespace jet {
namespace {

using testing::TestFolder;

TEST(PageCache, TheLogInsCacheHoldsForEveryOpenBookWhileHeldAndTheWalksCacheAfter) {
    TestFolder folder;
    const auto before = folder.path() / "before.mdb";
    const auto inside = folder.path() / "inside.mdb";
    Database::create(before, "");
    Database::create(inside, "");
    ASSERT_EQ(pageCacheKib(), kPageCacheKib);
    ASSERT_GT(kPageCacheKib, kLogInPageCacheKib);

    Database openBefore = Database::open(before);
    EXPECT_EQ(openBefore.pageCacheKib(), kPageCacheKib);
    std::optional<Database> openedInside;
    {
        const LogInPageCache outer;
        openedInside.emplace(Database::open(inside));
        {
            const LogInPageCache nested;
        }
        struct Case {
            const char* what;
            const Database& book;
        };
        for (const Case& c : {Case{"open before", openBefore}, Case{"opened inside", *openedInside}}) {
            EXPECT_EQ(c.book.pageCacheKib(), kLogInPageCacheKib) << c.what << ", also after a nested one ended";
        }
        EXPECT_EQ(pageCacheKib(), kLogInPageCacheKib);
    }
    EXPECT_EQ(pageCacheKib(), kPageCacheKib);
    EXPECT_EQ(openBefore.pageCacheKib(), kPageCacheKib);
    EXPECT_EQ(openedInside->pageCacheKib(), kPageCacheKib);
    EXPECT_EQ(Database::open(inside).pageCacheKib(), kPageCacheKib);
}

// A size set smaller than the log-in's (a benchmark's) holds inside it too.
TEST(PageCache, ASmallerSizeSetHoldsAlsoWhileLoggingIn) {
    setPageCacheKib(1000);
    {
        const LogInPageCache logIn;
        EXPECT_EQ(pageCacheKib(), 1000);
    }
    EXPECT_EQ(pageCacheKib(), 1000);
    setPageCacheKib(kPageCacheKib);
}

}  // namespace
}  // namespace jet
