#pragma once
// For the loaders' tests: OLE pictures of metafiles, as a host hands them over.
#include <cstdint>

#include "platform/win/global_memory.h"
#include "platform/win/ole_picture.h"

namespace scanvelt::testing_support {

// A picture of a metafile held in `block`, of the size given; the picture
// does not own the block.
inline win::HPICTURE MetafilePicture(win::PictureType type, win::HGLOBAL block, int32_t width, int32_t height) {
    win::PictureDescription description;
    description.type = type;
    description.handle = win::handleValue(block);
    description.metafileWidth = width;
    description.metafileHeight = height;
    win::HPICTURE picture{};
    win::OleCreatePictureIndirect(description, false, picture);
    return picture;
}

}  // namespace scanvelt::testing_support
