/*
 * Encodes a registered image into memory as a stream, a byte vector or a string. The GDI+ encoder
 * is chosen by a trimmed, lower-cased extension, with BMP when none matches. The byte and string
 * routes first send 8-bit greyscale JPEGs through the JPEG file saver into a scratch file and read
 * that back, so the plug-in can write them. If that fails they use in-memory GDI+ encoding. The
 * stream route always encodes in memory.
 */
#include "imaging/engine/save_memory.h"

#include <optional>

#include "imaging/engine/general_helpers.h"
#include "imaging/engine/image_palette.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_resolution.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/page_folder.h"
#include "platform/gdiplus/file_io.h"
#include "platform/gdiplus/image.h"
#include "platform/win/text_encoding.h"
#include "platform/win/windows_path.h"

namespace scanvelt {

namespace {

using gdiplus::EncoderParameter;

// Used when a JPEG request carries a negative parameter.
constexpr int32_t kDefaultStreamJpegQuality = 75;

std::string TrimmedLower(const std::string& text) { return LowerCaseAscii(TrimSpaces(text)); }

gdiplus::EncoderParameters ParametersFor(int32_t imageId, const std::string& format, int32_t parameter) {
    // Zero means no encoder parameters at all, whatever the format.
    if (parameter == 0) return {};
    if (format == "jpg" || format == "jpeg") {
        // Positive values go through ClampJpegQuality. For example, -5 gives quality 75.
        const int32_t quality = parameter > 0 ? ClampJpegQuality(parameter) : kDefaultStreamJpegQuality;
        return {EncoderParameter::Long(gdiplus::EncoderQuality, static_cast<uint32_t>(quality))};
    }
    if (format == "tif" || format == "tiff") {
        // A bilevel compression asked for an image of 2 or more bits per pixel is replaced by LZW.
        // Any other compression code passes through unchanged.
        const int32_t compression =
            IsBilevelCompression(parameter) && BitDepthOf(imageId) >= 2 ? CompressionLZW : parameter;
        return {EncoderParameter::Long(gdiplus::EncoderCompression, static_cast<uint32_t>(compression))};
    }
    return {};
}

// The encoded bytes of the image in a format given by its extension.
MorvalenStatus EncodeToMemory(int32_t imageId, const std::string& format, int32_t parameter,
                              std::vector<uint8_t>& bytes) {
    // For example, " JPG " becomes "jpg" and looks up the encoder for "*.jpg".
    std::string extension = TrimmedLower(format);
    std::optional<gdiplus::Guid> clsid = EncoderFor("*." + extension);
    if (!clsid) {
        // The extension is switched as well, so ParametersFor sees "bmp" and adds no parameters.
        extension = "bmp";
        clsid = EncoderFor("*.bmp");
        if (!clsid) return UnknownImageFormat;
    }
    const gdiplus::EncoderParameters parameters = ParametersFor(imageId, extension, parameter);
    SyncResolutionTags(imageId);
    gdiplus::Image* image = NativeImageOf(imageId);
    // An id with no native image is rejected only after the encoder and parameters are chosen.
    if (image == nullptr) return InvalidParameter;
    // An empty parameter list is passed as null, not as a list with zero entries.
    return StatusOf(image->Save(bytes, *clsid, parameters.empty() ? nullptr : &parameters));
}

bool IsJpegName(const std::string& format) {
    const std::string name = TrimmedLower(format);
    return name == "jpg" || name == "jpeg";
}

// The greyscale JPEG goes through the JPEG saver, whose plug-in route writes
// only files.
bool SaveGreyJpegThroughFile(int32_t imageId, int32_t quality, std::vector<uint8_t>& bytes) {
    // An empty name returns false, and the caller then encodes in memory.
    const std::string file = NewPageFileName();
    if (file.empty()) return false;
    // Scoped to this function, so the scratch file is gone on every return.
    const ScratchFileRemoval removal(file);
    std::vector<uint8_t> written;
    // A failed save, a failed read or an empty file gives false and leaves bytes untouched.
    const bool saved = SaveImageAsJpeg(imageId, file, quality, false) == OK &&
                       gdiplus::ReadWholeFile(win::ResolveWindowsPath(file), written) == gdiplus::Ok &&
                       !written.empty();
    if (saved) bytes = std::move(written);
    return saved;
}

}  // namespace

MorvalenStatus SaveImageToStream(int32_t imageId, std::shared_ptr<win::Stream>& stream, const std::string& format,
                                 int32_t parameter) {
    // Reset first, so a failed creation leaves the caller with no stream.
    stream.reset();
    if (win::CreateStreamOnHGlobal(win::HGLOBAL{}, true, stream) != win::S_OK || !stream) return GenericError;
    std::vector<uint8_t> bytes;
    const MorvalenStatus status = EncodeToMemory(imageId, format, parameter, bytes);
    if (status != OK) return status;
    uint32_t written = 0;
    // Write takes a 32-bit count, so larger encodings are refused. A short write or a failed
    // rewind to the start is GenericError.
    if (bytes.size() > UINT32_MAX ||
        stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) != win::S_OK ||
        written != bytes.size() || stream->Seek(0, win::SeekOrigin::Begin, nullptr) != win::S_OK) {
        return GenericError;
    }
    return OK;
}

MorvalenStatus SaveImageToBytes(int32_t imageId, int32_t& count, std::vector<uint8_t>& bytes,
                                const std::string& format, int32_t parameter) {
    std::vector<uint8_t> encoded;
    // Only a JPEG name with an 8-bit greyscale-palette image takes the file route, and parameter
    // is passed as its quality.
    const bool greyJpeg = IsJpegName(format) && BitDepthOf(imageId) == 8 && IsGreyscalePalette(imageId);
    if (!(greyJpeg && SaveGreyJpegThroughFile(imageId, parameter, encoded))) {
        const MorvalenStatus status = EncodeToMemory(imageId, format, parameter, encoded);
        if (status != OK) return status;
    }
    // The count is 32-bit, so an empty or oversized encoding fails and leaves count and bytes
    // unchanged.
    if (encoded.empty() || encoded.size() > INT32_MAX) return GenericError;
    count = static_cast<int32_t>(encoded.size());
    bytes = std::move(encoded);
    return OK;
}

MorvalenStatus SaveImageToString(int32_t imageId, std::string& text, const std::string& format, int32_t parameter) {
    int32_t count = 0;
    std::vector<uint8_t> bytes;
    const MorvalenStatus status = SaveImageToBytes(imageId, count, bytes, format, parameter);
    // The encoded bytes are read as ANSI text and converted to UTF-8. On failure text is left as
    // it was.
    if (status == OK) text = win::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return status;
}

}  // namespace scanvelt
