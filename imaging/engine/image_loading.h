#pragma once
// Loading images into image IDs: files (through the codec plug-in, GDI+ and
// the picture loader, in a fixed order), streams, packed DIBs in global
// memory, pictures, the clipboard and metafiles. Each loader returns a status
// and writes the new ID to outId on success; a failed load leaves no image
// registered.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "imaging/engine/morvalen_status.h"
#include "platform/win/handles.h"
#include "platform/win/stream.h"

namespace scanvelt {

// The main file loader. With pathReady false an empty path first asks the
// "Open File" dialog over ownerWindow. FileNotFound for an empty or missing
// path. With useIcm or gdiplusOnly GDI+ is tried first (UnknownImageFormat
// when the image it gives has no pixel format; with gdiplusOnly its status is
// the result); then the plug-in, GDI+ again and the picture loader, and when
// all fail the plug-in's status (Aborted without the plug-in), GenericError
// for a metafile the renderer program cannot be run for, or OutOfMemory when
// GDI+ ran out of memory on the file. A GIF or TIFF
// of several pages becomes a multi-page image, kept native with the keep
// flags and split into page files without them.
MorvalenStatus LoadImageFromFile(int32_t& outId, const std::string& path, bool useIcm, bool gdiplusOnly,
                                 bool keepTiffNative, uint32_t ownerWindow, bool pathReady, bool keepGifNative);
// The same, telling apart the two meanings of OutOfMemory: `memoryShort` is
// true where memory ran short (GDI+ knew the file and had no memory for it,
// or the file is beyond any document), false where the answer is the
// plug-in's refusal of a file it took for its own and could not open.
MorvalenStatus LoadImageFromFile(int32_t& outId, const std::string& path, bool useIcm, bool gdiplusOnly,
                                 bool keepTiffNative, uint32_t ownerWindow, bool pathReady, bool keepGifNative,
                                 bool& memoryShort);

// The image of a stream, its bytes read into memory once; a GIF or TIFF of
// several pages keeps its frames native (SplitMultiFrame with both keep
// flags): a page is decoded from those bytes when it is selected, and no page
// file is written. A WMF or EMF is drawn as the picture route of
// LoadImageFromFile draws one (LoadMetafilePicture), with its answers.
// InvalidParameter without a stream; StreamReadFailure when reading it fails.
MorvalenStatus LoadImageFromStream(int32_t& outId, const std::shared_ptr<win::Stream>& stream, bool useIcm);

// A packed DIB in global memory (the way a scanner hands over a page), read
// by the BMP codec's DIB reader (ImageFromGdiDib): a header of any size in
// use with its colour count and bit-field masks honoured, uncompressed, RLE
// or bit-field pixels of 1 to 32 bits. A block shorter than its header says,
// or a header that is not sound, gives InvalidParameter with nothing read
// past the block (UnknownImageFormat for JPEG or PNG pixels inside). A 1-bit
// DIB whose colour 0 is white ends with palette black, white and inverted
// bits (the same picture). The pixels are copied; with keepHandle the block
// belongs to the image from then on (freed at its release), without it the
// block stays the caller's, untouched. The resolution comes from the pixels
// per metre, to whole dpi with wholeDpi, else to three decimals; a DIB
// without one keeps the default. InvalidParameter for a null handle,
// GenericError when the block cannot be locked.
MorvalenStatus LoadImageFromDib(int32_t& outId, win::HGLOBAL dib, bool keepHandle, bool wholeDpi);

// An OLE picture: a bitmap (with its palette), an icon, a metafile (its
// handle a global block of WMF records, ImageFromWmf) or an enhanced
// metafile (its handle a global block of EMF bytes, ImageFromEmf), a
// metafile drawn on white; GenericError for a metafile whose size does not
// fit 16 bits, UnknownImageFormat for one that cannot be drawn.
// InvalidParameter for another type or an invalid picture.
MorvalenStatus LoadImageFromPicture(int32_t& outId, win::HPICTURE picture);

// The picture a host's clipboard holds, as the host's clipboard service
// hands it over (DIB, bitmap, palette, metafile: the first there); without a
// picture source of its own, the bitmap of platform/win's clipboard service
// (the program's Qt clipboard). Without either, or without a picture:
// GenericError.
MorvalenStatus LoadImageFromClipboard(int32_t& outId);
// A picture source of this thread that stands before the clipboard service:
// gives a new picture (the loader releases it), or nullopt when the clipboard
// holds none. An empty function removes it.
using ClipboardPictureSource = std::function<std::optional<win::HPICTURE>()>;
void SetClipboardPictureSource(ClipboardPictureSource source);

// A WMF or EMF file drawn into a 32bppARGB bitmap of its size x scale.
// FileNotFound for a missing file, Aborted with render false, otherwise the
// status of RenderMetafileFile.
MorvalenStatus LoadMetafileImage(int32_t& outId, const std::string& path, float scale, bool render,
                                 bool onWhite = false);
// The metafile drawn at its own size in pixels times `scale` (each side
// rounded half to even), transparent where it draws nothing (on opaque white
// with `onWhite`, as a viewer shows a document), at the screen's
// resolution (96 dpi). A WMF's own size is its frame at the screen's
// resolution (libwmf draws it), an EMF's its frame at the resolution of the
// device it was made for (libemf2svg and librsvg draw it).
// UnknownImageFormat for a file that is neither, or one that does not hold
// together; InvalidParameter for a scaled size below one pixel or beyond
// kMaxMetafilePixels, and for a file beyond kMaxMetafileBytes; GenericError
// when the metafile renderer program cannot be run (on every route that
// draws a metafile). Nothing is registered on failure.
MorvalenStatus RenderMetafileFile(const std::string& path, float scale, int32_t& outId, bool onWhite = false);
// A WMF or EMF file as the picture loader reads one: drawn at its own size
// on opaque white, with the metafile's resolution (the picture route of
// LoadImageFromFile). GenericError when the metafile renderer program cannot
// be run, UnknownImageFormat for anything else.
MorvalenStatus LoadMetafilePicture(const std::string& path, int32_t& outId);
// The same for a metafile held in memory.
MorvalenStatus LoadMetafilePicture(std::span<const uint8_t> bytes, int32_t& outId);

// The placeable header given to a metafile that comes without one.
struct WmfPlaceableHeader {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t unitsPerInch = 1440;
};
// A metafile held as its records (META_HEADER onwards) in a global memory
// block, the form metafile handles take on this platform, drawn with the
// header's frame at the screen's resolution (kind 0), on opaque white as a
// picture is drawn. With `deleteMetafile`
// the block is freed once read. InvalidParameter for a block that is no live
// global block or an empty frame, UnknownImageFormat for records libwmf
// cannot read.
MorvalenStatus ImageFromWmf(win::HGLOBAL metafile, bool deleteMetafile, const WmfPlaceableHeader& header,
                            int32_t& newId);
// An enhanced metafile held as its bytes (header onwards) in a global memory
// block, the form enhanced metafile handles take on this platform, drawn at
// its own size and with its device's resolution (kind 0), on opaque white as
// a picture is drawn. With `deleteMetafile` the block is freed once read.
// InvalidParameter for a block that is no live global block,
// UnknownImageFormat for bytes that are no EMF or do not hold together.
MorvalenStatus ImageFromEmf(win::HGLOBAL metafile, bool deleteMetafile, int32_t& newId);

}  // namespace scanvelt
