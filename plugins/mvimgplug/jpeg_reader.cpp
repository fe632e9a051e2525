/*
 * Decodes a JPEG from an InputFile into a library bitmap with libjpeg, and copies its resolution,
 * ICC profile and EXIF, XMP and Photoshop metadata. ReadJpeg builds a JpegFileReader and calls
 * Run, which sets the jump point in errors_ and then runs Decode. Decode reads the header, picks
 * the output colour space, checks the size against the pixel budget, allocates the bitmap and
 * reads it row by row, converting CMYK rows through a scratch buffer. It copies the metadata from
 * the saved markers before finishing. The destructor frees whatever Run did not hand over and
 * destroys the decompressor once it was created.
 */
#include "plugins/mvimgplug/jpeg_reader.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/gdiplus/codecs/jpeg_errors.h"
#include "plugins/mvimgplug/metadata_import.h"
#include "plugins/mvimgplug/pixel_budget.h"

namespace mvimgplug {

namespace {

constexpr char kExifHeader[] = "Exif\0";  // with the terminator, six bytes
constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";  // with the terminator
constexpr char kPhotoshopHeader[] = "Photoshop 3.0";  // with the terminator

// The marker's data after `header` (of `size` bytes with its terminator), or
// nothing when the marker does not start with it.
std::span<const uint8_t> After(const jpeg_marker_struct& marker, const char* header, size_t size) {
    // The length is checked first, so memcmp never reads past a short marker's data.
    if (marker.data_length < size || std::memcmp(marker.data, header, size) != 0) return {};
    return {marker.data + size, marker.data_length - size};
}

class JpegFileReader {
public:
    // info_.err must point at the error manager before jpeg_create_decompress runs in Decode.
    explicit JpegFileReader(InputFile& file) : file_(file) {
        gdiplus::codecs::InstallErrors(errors_);
        info_.err = &errors_.manager;
    }
    ~JpegFileReader() {
        if (dib_ != nullptr) FreeImage_Unload(dib_);
        if (created_) jpeg_destroy_decompress(&info_);
    }
    JpegFileReader(const JpegFileReader&) = delete;
    JpegFileReader& operator=(const JpegFileReader&) = delete;

    // When libjpeg reports an error through the installed manager, control comes back here with a
    // nonzero setjmp result and null is returned. The destructor then frees the partial bitmap.
    // Only on success does the caller get dib_, which is cleared so the destructor leaves it
    // alone.
    FIBITMAP* Run() {
        if (setjmp(errors_.jump)) return nullptr;
        if (!Decode()) return nullptr;
        FIBITMAP* done = dib_;
        dib_ = nullptr;
        return done;
    }

private:
    bool Decode() {
        jpeg_create_decompress(&info_);
        // Set right after creation, so the destructor destroys only a decompressor that exists,
        // even after a jump out of any later step.
        created_ = true;
        // libjpeg's own allocations (a progressive file's coefficients) stay
        // within what one bitmap may take.
        info_.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(MaxPixelBytes(), LONG_MAX));
        std::FILE* stream = file_.Stream();
        // Decoding starts from the file's first byte, whatever position the stream was left at.
        std::rewind(stream);
        jpeg_stdio_src(&info_, stream);
        // Markers must be requested before jpeg_read_header. APP1 (EXIF or XMP) and APP13
        // (Photoshop) are kept up to 0xFFFF bytes, the most a segment holds, for CopyMetadata.
        jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&info_, JPEG_APP0 + 13, 0xFFFF);
        jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);  // the ICC profile
        jpeg_read_header(&info_, TRUE);

        // YCCK is decoded to CMYK as well; both become 24-bit pictures through InksToBgr.
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        const bool grey = info_.jpeg_color_space == JCS_GRAYSCALE;
        info_.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
        info_.dct_method = JDCT_ISLOW;
        info_.do_fancy_upsampling = TRUE;
        const int bpp = grey ? 8 : 24;
        // Checked from the header's size, before libjpeg or the library allocates any pixels.
        if (!PictureFits(info_.image_width, info_.image_height, static_cast<uint64_t>(bpp), file_.Size())) {
            return false;
        }
        jpeg_start_decompress(&info_);
        dib_ = FreeImage_Allocate(static_cast<int>(info_.output_width), static_cast<int>(info_.output_height), bpp,
                                  FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
        if (dib_ == nullptr) return false;
        if (grey) {
            RGBQUAD* palette = FreeImage_GetPalette(dib_);
            // An 8-bit bitmap needs a palette; this one maps each value to the same grey level.
            for (int i = 0; i < 256; ++i) {
                palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
            }
        }
        // Four bytes a pixel: each CMYK row is decoded here first and then written into the
        // bitmap's line.
        if (cmyk) inks_.resize(size_t{info_.output_width} * 4);
        while (info_.output_scanline < info_.output_height) {
            // The plug-in's row order: scan line y is row y from the top.
            BYTE* line = FreeImage_GetScanLine(dib_, static_cast<int>(info_.output_scanline));
            JSAMPROW row = cmyk ? inks_.data() : line;
            // A stream marked truncated ends the decode as a failure, even though the row was
            // read.
            if (jpeg_read_scanlines(&info_, &row, 1) != 1 || errors_.truncated) return false;
            if (cmyk) InksToBgr(line);
        }
        // The saved markers are given back by jpeg_finish_decompress.
        CopyResolution();
        CopyIccProfile();
        CopyMetadata();
        jpeg_finish_decompress(&info_);
        return !errors_.truncated;
    }

    // Adobe writes CMYK inverted (0 is full ink), which is what files with
    // its marker hold; others hold plain ink amounts.
    void InksToBgr(BYTE* out) const {
        // With inverted data c, m, y and k are already 255 minus the ink. For example, with k =
        // 255 (no black) and c = 128, red = (128*255+127)/255 = 128. With k = 0, every channel is
        // 0.
        const bool inverted = info_.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < info_.output_width; ++x) {
            const uint8_t* p = inks_.data() + 4 * x;
            const unsigned c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1];
            const unsigned y = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
            out[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>((y * k + 127) / 255);
            out[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>((m * k + 127) / 255);
            out[3 * x + FI_RGBA_RED] = static_cast<BYTE>((c * k + 127) / 255);
        }
    }

    void CopyResolution() {
        // Only a JFIF density in dots per inch (unit 1) or per centimetre (unit 2) is copied. For
        // example, 72 per inch gives 72*100/2.54 = 2834.6, which is stored as 2835.
        if (!info_.saw_JFIF_marker || info_.X_density == 0 || info_.Y_density == 0) return;
        const double perMetre = info_.density_unit == 1 ? 100.0 / 2.54 : info_.density_unit == 2 ? 100.0 : 0.0;
        if (perMetre == 0.0) return;
        FreeImage_SetDotsPerMeterX(dib_, static_cast<unsigned>(info_.X_density * perMetre + 0.5));
        FreeImage_SetDotsPerMeterY(dib_, static_cast<unsigned>(info_.Y_density * perMetre + 0.5));
    }

    void CopyIccProfile() {
        JOCTET* profile = nullptr;
        unsigned int size = 0;
        // libjpeg joins the APP2 chunks into one malloc'd buffer, so it is released with std::free
        // in every case. The size limit keeps the value within the library's long.
        if (jpeg_read_icc_profile(&info_, &profile, &size) && profile != nullptr && size > 0 && size <= INT32_MAX) {
            FreeImage_CreateICCProfile(dib_, profile, static_cast<long>(size));
        }
        std::free(profile);
    }

    // The first EXIF block and the first XMP packet count; Photoshop's
    // resources may run over several markers and are read joined.
    void CopyMetadata() {
        // exif stays false when ImportTiffTags fails, so a later EXIF block is still tried. Only
        // one XMP packet is imported. An APP13 without the Photoshop header adds nothing, because
        // After returns an empty span.
        bool exif = false, xmp = false;
        std::vector<uint8_t> resources;
        for (jpeg_saved_marker_ptr m = info_.marker_list; m != nullptr; m = m->next) {
            if (m->marker == JPEG_APP0 + 1) {
                if (const auto block = After(*m, kExifHeader, sizeof kExifHeader); !exif && !block.empty()) {
                    exif = ImportTiffTags(dib_, block, 0, TagSource::ExifBlock);
                } else if (const auto packet = After(*m, kXmpHeader, sizeof kXmpHeader); !xmp && !packet.empty()) {
                    ImportXmp(dib_, packet);
                    xmp = true;
                }
            } else if (m->marker == JPEG_APP0 + 13) {
                const auto part = After(*m, kPhotoshopHeader, sizeof kPhotoshopHeader);
                resources.insert(resources.end(), part.begin(), part.end());
            }
        }
        if (!resources.empty()) ImportPhotoshopResources(dib_, resources);
    }

    InputFile& file_;
    gdiplus::codecs::JpegErrors errors_;
    jpeg_decompress_struct info_{};
    bool created_ = false;
    // Owned by the reader until Run hands it over.
    FIBITMAP* dib_ = nullptr;
    // Scratch row of CMYK samples, used only for CMYK pictures.
    std::vector<uint8_t> inks_;
};

}  // namespace

// Returns a bitmap the caller owns, or null on any failure.
FIBITMAP* ReadJpeg(InputFile& file) {
    JpegFileReader reader(file);
    return reader.Run();
}

}  // namespace mvimgplug
