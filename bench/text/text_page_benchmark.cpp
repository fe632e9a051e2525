// A page of text (an A4 page at 150 dpi, 60 lines of 11 words in 10 pt
// DejaVu Sans) drawn word by word, one DrawString for each of its 660 words
// as a host that places every word itself draws it, beside the same page
// drawn line by line, 60 DrawStrings. The word positions are measured once,
// outside the timing. Counters: the microseconds of one DrawString and of
// the whole page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics/flat_api.h"
#include "platform/gdiplus/startup.h"

namespace {

using namespace gdiplus;

constexpr std::int32_t kPageWidth = 1240, kPageHeight = 1754;
constexpr int kLines = 60, kWordsPerLine = 11;
constexpr float kLeft = 100, kTop = 120, kLineHeight = 25;
const char16_t* const kWords[] = {u"Received", u"with", u"thanks", u"the", u"sum", u"of", u"forty-two",
                                  u"pounds", u"for", u"stationery,", u"postage"};

struct Word {
    std::u16string text;
    RectF box;
};

// Everything a page is drawn with; the words at the places a line drawn
// whole puts them.
class TextPage {
public:
    TextPage() {
        Startup(token_);
        if (Bitmap::Create(kPageWidth, kPageHeight, PixelFormat24bppRGB, page_) != Ok) return;
        page_->SetResolution(150, 150);
        ok_ = GdipGetImageGraphicsContext(page_.get(), graphics_) == Ok &&
              GdipGraphicsClear(graphics_, 0xFFFFFFFF) == Ok &&
              GdipSetTextRenderingHint(graphics_, TextRenderingHintAntiAlias) == Ok &&
              GdipCreateFontFamilyFromName(u"DejaVu Sans", 0, family_) == Ok &&
              GdipCreateFont(family_, 10, FontStyleRegular, UnitPoint, font_) == Ok &&
              GdipCreateSolidFill(0xFF202020, brush_) == Ok && Lay();
    }
    ~TextPage() {
        // A handle never made is refused, harmlessly.
        GdipDeleteBrush(brush_);
        GdipDeleteFont(font_);
        GdipDeleteFontFamily(family_);
        GdipDeleteGraphics(graphics_);
        Shutdown(token_);
    }
    bool ok() const { return ok_; }

    bool DrawWordByWord() const {
        for (const Word& word : words_)
            if (GdipDrawString(graphics_, word.text, -1, font_, word.box, {}, brush_) != Ok) return false;
        return true;
    }
    bool DrawLineByLine() const {
        for (const Word& line : lines_)
            if (GdipDrawString(graphics_, line.text, -1, font_, line.box, {}, brush_) != Ok) return false;
        return true;
    }

private:
    bool Measure(const std::u16string& text, float& width) const {
        RectF box{};
        const RectF unbounded{0, 0, 0, 0};
        if (GdipMeasureString(graphics_, text, -1, font_, unbounded, {}, box, nullptr, nullptr) != Ok) return false;
        width = box.Width;
        return true;
    }
    bool Lay() {
        float space = 0, twoWords = 0, oneWord = 0;
        if (!Measure(u"a a", twoWords) || !Measure(u"a", oneWord)) return false;
        space = twoWords - 2 * oneWord;
        for (int line = 0; line < kLines; ++line) {
            const float y = kTop + line * kLineHeight;
            float x = kLeft;
            std::u16string whole;
            for (int w = 0; w < kWordsPerLine; ++w) {
                const std::u16string text = kWords[(line + w) % kWordsPerLine];
                float width = 0;
                if (!Measure(text, width)) return false;
                words_.push_back({text, RectF{x, y, 0, 0}});
                x += width + space;
                whole += (w == 0 ? u"" : u" ") + text;
            }
            lines_.push_back({whole, RectF{kLeft, y, 0, 0}});
        }
        return true;
    }

    std::uintptr_t token_ = 0;
    std::unique_ptr<Bitmap> page_;
    GpGraphics graphics_{};
    GpFontFamily family_{};
    GpFont font_{};
    GpBrush brush_{};
    std::vector<Word> words_, lines_;
    bool ok_ = false;
};

TextPage& Page() {
    static TextPage page;
    return page;
}

// Draws the page as `draw` does at every iteration; counters: the
// microseconds of one page and of one DrawString.
void DrawPages(benchmark::State& state, bool (TextPage::*draw)() const, std::size_t calls) {
    const TextPage& page = Page();
    if (!page.ok()) return state.SkipWithError("the page could not be set up (is DejaVu Sans installed?)");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!(page.*draw)()) return state.SkipWithError("DrawString failed");
    const double microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const auto pages = static_cast<double>(state.iterations());
    state.counters["page_us"] = microseconds / pages;
    state.counters["call_us"] = microseconds / (pages * static_cast<double>(calls));
}

void BM_PageWordByWord(benchmark::State& state) {
    DrawPages(state, &TextPage::DrawWordByWord, static_cast<std::size_t>(kLines) * kWordsPerLine);
}

void BM_PageLineByLine(benchmark::State& state) { DrawPages(state, &TextPage::DrawLineByLine, kLines); }

BENCHMARK(BM_PageWordByWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageLineByLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
