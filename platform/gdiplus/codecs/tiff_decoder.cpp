#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/tiff_codec.h"
#include "platform/gdiplus/codecs/tiff_colour_spaces.h"
#include "platform/gdiplus/codecs/tiff_memory_file.h"
#include "platform/gdiplus/codecs/tiff_page_chain.h"
#include "platform/gdiplus/codecs/tiff_tags.h"
#include "platform/gdiplus/parallel_work.h"

namespace gdiplus::codecs {
namespace {

// The fields of a page that decide how its pixels are read.
struct PageLayout {
    std::uint32_t width = 0, height = 0;
    std::uint16_t bitsPerSample = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT, inkSet = INKSET_CMYK;
    std::uint16_t compression = COMPRESSION_NONE;
    bool associatedAlpha = false;
    // The first extra sample is declared alpha, associated or not.
    bool declaredAlpha = false;

    bool Grey() const { return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE; }
    bool Reversed() const { return photometric == PHOTOMETRIC_MINISWHITE; }
    bool Alpha() const { return (Grey() && samples >= 2) || (photometric == PHOTOMETRIC_RGB && samples >= 4); }
    bool Cmyk() const { return photometric == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK && samples >= 4; }
    bool Lab() const {
        return (photometric == PHOTOMETRIC_CIELAB || photometric == PHOTOMETRIC_ICCLAB) && samples >= 3;
    }
    std::uint16_t ColourSamples() const { return Cmyk() ? 4 : 3; }
    // Inks and L*a*b* take an extra sample as alpha only when it says so.
    bool ConvertedAlpha() const { return samples > ColourSamples() && declaredAlpha; }
    std::uint32_t Planes() const { return planar == PLANARCONFIG_SEPARATE ? samples : 1; }
};

PageLayout ReadLayout(TIFF* tif) {
    PageLayout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric)) l.photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t extraCount = 0;
    std::uint16_t* extras = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extras) && extraCount > 0 && extras) {
        l.associatedAlpha = extras[0] == EXTRASAMPLE_ASSOCALPHA;
        l.declaredAlpha = l.associatedAlpha || extras[0] == EXTRASAMPLE_UNASSALPHA;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &l.inkSet);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    return l;
}

// The format a page decodes into when its samples can be taken as they are;
// 0 when it goes through libtiff's RGBA rendering instead.
PixelFormat NativeFormat(const PageLayout& l) {
    if (l.sampleFormat != SAMPLEFORMAT_UINT || (l.planar != PLANARCONFIG_CONTIG && l.samples > 1)) return 0;
    const std::uint16_t b = l.bitsPerSample;
    if ((l.Grey() && l.samples == 1) || (l.photometric == PHOTOMETRIC_PALETTE && l.samples == 1 && b <= 8)) {
        if (b == 1) return PixelFormat1bppIndexed;
        if (b == 2 || b == 4) return PixelFormat4bppIndexed;
        if (b == 8) return PixelFormat8bppIndexed;
        if (b == 16) return PixelFormat48bppRGB;
        return 0;
    }
    const bool rgb = l.photometric == PHOTOMETRIC_RGB && l.samples >= 3;
    if (!(rgb || (l.Grey() && l.samples >= 2)) || (b != 8 && b != 16)) return 0;
    if (!l.Alpha()) return b == 8 ? PixelFormat24bppRGB : PixelFormat48bppRGB;
    if (b == 8) return l.associatedAlpha ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
    return l.associatedAlpha ? PixelFormat64bppPARGB : PixelFormat64bppARGB;
}

// A band of rows read at a time stays within this many bytes where the file
// allows it: the samples pass through a buffer that stays in the cache on
// their way into the bitmap, and no page-sized copy is ever made of them.
constexpr std::uint64_t kBandBytes = std::uint64_t{1} << 20;

// The page's samples a band of rows at a time, as libtiff decodes them: for
// each plane (one in all for interleaved samples) `rows` rows of RowBytes().
// A band is a row of tiles, a group of whole strips, or (for a strip larger
// than kBandBytes with interleaved samples) one scanline at a time.
class SampleBands {
public:
    // `file` is the bytes `tif` reads: the strips read leave memory as the
    // page goes on (EncodedBytes::DropPages).
    SampleBands(TIFF* tif, const PageLayout& l, const EncodedBytes& file) : tif_(tif), layout_(l), file_(file) {}

    Status Open() {
        const std::uint32_t planes = layout_.Planes();
        rowBytes_ = static_cast<std::uint64_t>(TIFFScanlineSize64(tif_));
        std::uint64_t planeBytes = 0, total = 0;
        if (rowBytes_ == 0 || MulOverflows(rowBytes_, layout_.height, planeBytes) ||
            MulOverflows(planeBytes, planes, total))
            return InvalidParameter;
        if (Status s = CheckDecodedSize(rowBytes_ * planes, layout_.height, 8); s != Ok) return s;
        if (TIFFIsTiled(tif_)) {
            TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tileWidth_);
            TIFFGetField(tif_, TIFFTAG_TILELENGTH, &bandRows_);
            tileSize_ = static_cast<std::uint64_t>(TIFFTileSize64(tif_));
            tileRowBytes_ = static_cast<std::uint64_t>(TIFFTileRowSize64(tif_));
            if (tileWidth_ == 0 || bandRows_ == 0 || tileSize_ == 0) return InvalidParameter;
            if (Status s = CheckDecodedSize(tileSize_, 1, 8); s != Ok) return s;
            tile_.resize(static_cast<std::size_t>(tileSize_));
            mode_ = Mode::Tiles;
        } else {
            std::uint32_t rowsPerStrip = layout_.height;
            TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
            bandRows_ = std::clamp<std::uint32_t>(rowsPerStrip, 1, layout_.height);
            mode_ = Mode::Strips;
            if (planes == 1 && bandRows_ > 1 && rowBytes_ * bandRows_ > kBandBytes) {
                bandRows_ = 1;
                mode_ = Mode::Scanlines;
            }
        }
        bandRows_ = std::min(bandRows_, layout_.height);
        planeBandBytes_ = rowBytes_ * bandRows_;
        band_.resize(static_cast<std::size_t>(planeBandBytes_ * planes));
        return Ok;
    }

    std::uint32_t BandRows() const { return bandRows_; }
    std::uint64_t RowBytes() const { return rowBytes_; }

    // Reads the band that starts at row `y` (a multiple of BandRows()).
    Status Read(std::uint32_t y) {
        first_ = y;
        const std::uint32_t rows = std::min(bandRows_, layout_.height - y);
        for (std::uint32_t plane = 0; plane < layout_.Planes(); ++plane) {
            std::uint8_t* block = band_.data() + plane * planeBandBytes_;
            const auto sample = static_cast<std::uint16_t>(plane);
            switch (mode_) {
            case Mode::Scanlines:
                if (TIFFReadScanline(tif_, block, y, sample) < 0) return InvalidParameter;
                break;
            case Mode::Strips: {
                const std::uint32_t strip = TIFFComputeStrip(tif_, y, sample);
                if (TIFFReadEncodedStrip(tif_, strip, block, static_cast<tmsize_t>(rows * rowBytes_)) < 0)
                    return InvalidParameter;
                DropUpTo(TIFFGetStrileOffset(tif_, strip) + TIFFGetStrileByteCount(tif_, strip));
                break;
            }
            case Mode::Tiles:
                if (Status s = ReadTileRow(y, rows, sample, block); s != Ok) return s;
                break;
            }
        }
        return Ok;
    }

    // Whether whole bands can be decoded straight into rows `stride` bytes
    // apart: strips of interleaved samples whose rows lie as those do.
    bool FitsRowsApart(std::int64_t stride) const {
        return mode_ == Mode::Strips && layout_.Planes() == 1 && stride >= 0 &&
               static_cast<std::uint64_t>(stride) == rowBytes_;
    }

    // The band that starts at row `y` decoded straight into `out` (room for
    // its rows, RowBytes() apart). A strip shorter than its rows leaves the
    // rest cleared: `out` may be memory nobody has written yet.
    Status ReadInto(std::uint32_t y, std::uint8_t* out) {
        const std::uint32_t rows = std::min(bandRows_, layout_.height - y);
        const std::uint32_t strip = TIFFComputeStrip(tif_, y, 0);
        const auto wanted = static_cast<tmsize_t>(rows * rowBytes_);
        const tmsize_t decoded = TIFFReadEncodedStrip(tif_, strip, out, wanted);
        if (decoded < 0) return InvalidParameter;
        if (decoded < wanted) std::memset(out + decoded, 0, static_cast<std::size_t>(wanted - decoded));
        DropUpTo(TIFFGetStrileOffset(tif_, strip) + TIFFGetStrileByteCount(tif_, strip));
        return Ok;
    }

    // Row `y` (inside the band last read) of a plane.
    const std::uint8_t* Row(std::uint32_t y, std::uint32_t plane = 0) const {
        return band_.data() + plane * planeBandBytes_ + (y - first_) * rowBytes_;
    }

private:
    enum class Mode { Scanlines, Strips, Tiles };

    // The file's bytes before `end` (the end of a strip just read) leave
    // memory, a few megabytes at a time. Strips in file order are the rule;
    // others only make some pages come in again.
    void DropUpTo(std::uint64_t end) {
        constexpr std::uint64_t kDropBytes = std::uint64_t{4} << 20;
        if (end < dropped_ + kDropBytes) return;
        file_.DropPages(dropped_, end - dropped_);
        dropped_ = end;
    }

    Status ReadTileRow(std::uint32_t y, std::uint32_t rows, std::uint16_t plane, std::uint8_t* block) {
        const std::uint64_t bitsPerPixel =
            std::uint64_t{layout_.bitsPerSample} * (layout_.Planes() == 1 ? layout_.samples : 1);
        for (std::uint32_t x = 0; x < layout_.width; x += tileWidth_) {
            const std::uint32_t index = TIFFComputeTile(tif_, x, y, 0, plane);
            if (TIFFReadEncodedTile(tif_, index, tile_.data(), static_cast<tmsize_t>(tileSize_)) < 0)
                return InvalidParameter;
            const std::uint64_t left = x * bitsPerPixel / 8;
            const std::uint64_t n = std::min<std::uint64_t>(tileRowBytes_, rowBytes_ - left);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(block + r * rowBytes_ + left, tile_.data() + r * tileRowBytes_, n);
        }
        return Ok;
    }

    TIFF* tif_;
    const PageLayout& layout_;
    const EncodedBytes& file_;
    std::uint64_t dropped_ = 0;
    Mode mode_ = Mode::Strips;
    std::uint64_t rowBytes_ = 0, planeBandBytes_ = 0, tileSize_ = 0, tileRowBytes_ = 0;
    std::uint32_t bandRows_ = 1, tileWidth_ = 0, first_ = 0;
    // Small and reused band after band, so cleared once: nothing of the
    // process's other memory can reach the image even from a faulty codec.
    std::vector<std::uint8_t> band_, tile_;
};

// Runs `convert(y)` for every row of the page, its band read first.
template <class ConvertRow>
Status ForEachRow(SampleBands& bands, std::uint32_t height, ConvertRow&& convert) {
    for (std::uint32_t y = 0; y < height; y += bands.BandRows()) {
        if (Status s = bands.Read(y); s != Ok) return s;
        const std::uint32_t end = std::min(height, y + bands.BandRows());
        for (std::uint32_t row = y; row < end; ++row) convert(row);
    }
    return Ok;
}

ColorPalette ColourMapOf(TIFF* tif, std::uint16_t bits) {
    ColorPalette palette;
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return GreyPalette(1u << bits);
    palette.Count = 1u << bits;
    // Some writers put 8-bit values into the 16-bit map.
    bool eightBit = true;
    for (std::uint32_t i = 0; i < palette.Count; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
    const int shift = eightBit ? 0 : 8;
    for (std::uint32_t i = 0; i < palette.Count; ++i)
        palette.Entries[i] = MakeARGB(0xFF, static_cast<std::uint8_t>(r[i] >> shift),
                                      static_cast<std::uint8_t>(g[i] >> shift), static_cast<std::uint8_t>(b[i] >> shift));
    return palette;
}

std::uint16_t Sample16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// One row of samples into one row of the bitmap.
void ConvertRow(const PageLayout& l, PixelFormat format, const std::uint8_t* src, std::uint8_t* dst) {
    const std::uint16_t b = l.bitsPerSample;
    if (IsIndexedPixelFormat(format)) {
        if (b == 2) {
            for (std::uint32_t x = 0; x < l.width; ++x) {
                const std::uint8_t v = (src[x / 4] >> (6 - 2 * (x % 4))) & 3;
                dst[x / 2] = static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : dst[x / 2] | v);
            }
        } else {
            std::memcpy(dst, src, (std::size_t{l.width} * b + 7) / 8);
        }
        return;
    }
    const bool grey = l.Grey();
    const std::uint32_t outChannels = l.Alpha() ? 4 : 3;
    if (b == 8 && !grey && l.samples == outChannels) {
        CopySwappingRedBlue(src, dst, l.width, outChannels);
        return;
    }
    const std::uint32_t bytes = b / 8;
    for (std::uint32_t x = 0; x < l.width; ++x) {
        const std::uint8_t* s = src + std::size_t{x} * l.samples * bytes;
        std::uint8_t* d = dst + std::size_t{x} * outChannels * bytes;
        std::uint32_t channel[4];
        auto sample = [&](std::uint32_t i) { return bytes == 1 ? s[i] : Sample16(s + 2 * i); };
        const std::uint32_t max = bytes == 1 ? 0xFF : 0xFFFF;
        if (grey) {
            std::uint32_t v = sample(0);
            if (l.Reversed()) v = max - v;
            channel[0] = channel[1] = channel[2] = v;
        } else {
            channel[0] = sample(2);  // blue first, as the layer keeps pixels
            channel[1] = sample(1);
            channel[2] = sample(0);
        }
        channel[3] = outChannels == 4 ? sample(grey ? 1 : 3) : max;
        for (std::uint32_t c = 0; c < outChannels; ++c) {
            if (bytes == 1) {
                d[c] = static_cast<std::uint8_t>(channel[c]);
            } else {
                d[2 * c] = static_cast<std::uint8_t>(channel[c]);
                d[2 * c + 1] = static_cast<std::uint8_t>(channel[c] >> 8);
            }
        }
    }
}

// Whether a row of the file's samples becomes the bitmap's row where it lies:
// as it is (indexed rows of 1, 4 or 8 bits) or with red and blue swapped.
bool ConvertsInPlace(const PageLayout& l, PixelFormat format) {
    if (IsIndexedPixelFormat(format)) return l.bitsPerSample != 2;
    return l.bitsPerSample == 8 && !l.Grey() && l.samples == (l.Alpha() ? 4u : 3u);
}

// The rows of an uncompressed page of strips as they lie in the file: for a
// page whose every strip holds all its rows' samples inside the file, the
// bitmap's rows are read from the file's bytes themselves (EncodedBytes::
// ReadAt, a run of rows that lie together at a time, not through the
// mapping) and red and blue swapped in place while the run is in the cache,
// with no band and no libtiff between, the rows in parts on threads of their
// own. A page that does not qualify (compressed, tiled, in planes, a strip
// that runs past the end of the file or is short of its rows, bits in
// reversed order) goes through libtiff as it always did, and fails or not as
// libtiff says.
class FileStrips {
public:
    FileStrips(TIFF* tif, const PageLayout& l, const EncodedBytes& file) : tif_(tif), layout_(l), file_(file) {}

    // Whether the page qualifies; reads where its strips lie.
    bool Open(PixelFormat format) {
        if (layout_.compression != COMPRESSION_NONE || TIFFIsTiled(tif_) || layout_.Planes() != 1 ||
            !ConvertsInPlace(layout_, format) || layout_.height == 0)
            return false;
        std::uint16_t fillOrder = FILLORDER_MSB2LSB;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_FILLORDER, &fillOrder);
        if (fillOrder != FILLORDER_MSB2LSB) return false;  // libtiff reverses the bits of every byte
        rowBytes_ = static_cast<std::uint64_t>(TIFFScanlineSize64(tif_));
        if (rowBytes_ == 0 ||
            rowBytes_ != static_cast<std::uint64_t>(RowBytes(static_cast<std::int32_t>(layout_.width), format)))
            return false;
        std::uint32_t rowsPerStrip = layout_.height;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip_ = std::clamp<std::uint32_t>(rowsPerStrip, 1, layout_.height);
        const std::uint32_t count = (layout_.height - 1) / rowsPerStrip_ + 1;
        if (TIFFNumberOfStrips(tif_) < count) return false;
        const std::uint64_t size = file_->size();
        offsets_.resize(count);
        for (std::uint32_t s = 0; s < count; ++s) {
            const std::uint32_t rows = std::min(rowsPerStrip_, layout_.height - s * rowsPerStrip_);
            const std::uint64_t offset = TIFFGetStrileOffset(tif_, s), bytes = TIFFGetStrileByteCount(tif_, s);
            // libtiff reads a strip whole or fails it: its declared bytes
            // must lie inside the file and hold all of its rows.
            if (bytes == 0 || bytes < rows * rowBytes_ || offset > size || bytes > size - offset) return false;
            offsets_[s] = offset;
        }
        return true;
    }

    // Every row into `rows`, red and blue swapped when `swap`; false when
    // the file's bytes could not all be read (it was cut short meanwhile).
    bool CopyInto(const PixelRows& rows, bool swap) const {
        const std::uint32_t parts = std::min(PartsFor(rowBytes_ * layout_.height), layout_.height);
        std::vector<char> read(parts, 0);
        RunParts(parts, [&](std::uint32_t part) {
            read[part] = CopyRows(rows, swap, PartStart(layout_.height, parts, part),
                                  PartStart(layout_.height, parts, part + 1));
        });
        return std::all_of(read.begin(), read.end(), [](char ok) { return ok != 0; });
    }

private:
    // Rows [first, end), a run of rows that lie together in the file at a
    // time: straight into the bitmap where its rows lie together too, else
    // through a run's room of the part's own.
    bool CopyRows(const PixelRows& rows, bool swap, std::uint32_t first, std::uint32_t end) const {
        const bool together = static_cast<std::uint64_t>(rows.Stride()) == rowBytes_;
        const auto runRows = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, kRunBytes / rowBytes_));
        std::vector<std::uint8_t> run;
        if (!together) run.resize(static_cast<std::size_t>(rowBytes_ * std::min(runRows, end - first)));
        for (std::uint32_t y = first; y < end;) {
            // The rows from y on that follow each other in the file: the
            // rest of y's strip, and the strips after it that start where
            // the one before ends (as a writer lays them out).
            const std::uint64_t from = SampleOffset(y);
            const std::uint32_t most = std::min(end - y, runRows);
            std::uint32_t n = 0;
            while (n < most && (n == 0 || SampleOffset(y + n) == from + rowBytes_ * n))
                n += std::min(most - n, rowsPerStrip_ - (y + n) % rowsPerStrip_);
            const std::uint64_t bytes = rowBytes_ * n;
            std::uint8_t* into = together ? rows.Row(y) : run.data();
            if (!file_.ReadAt(from, bytes, into)) return false;
            if (together) {
                if (swap) CopySwappingRedBlue(into, into, static_cast<std::size_t>(bytes / layout_.samples), layout_.samples);
            } else {
                for (std::uint32_t i = 0; i < n; ++i) {
                    const std::uint8_t* samples = run.data() + i * rowBytes_;
                    if (swap) {
                        CopySwappingRedBlue(samples, rows.Row(y + i), layout_.width, layout_.samples);
                    } else {
                        std::memcpy(rows.Row(y + i), samples, static_cast<std::size_t>(rowBytes_));
                    }
                }
            }
            y += n;
        }
        return true;
    }

    // Where the samples of row `y` begin in the file.
    std::uint64_t SampleOffset(std::uint32_t y) const {
        return offsets_[y / rowsPerStrip_] + std::uint64_t{y % rowsPerStrip_} * rowBytes_;
    }

    // Rows are read a run of about this many bytes at a time: small enough
    // to stay in the cache for the swap that follows.
    static constexpr std::uint64_t kRunBytes = std::uint64_t{256} << 10;

    TIFF* tif_;
    const PageLayout& layout_;
    const EncodedBytes& file_;
    std::uint64_t rowBytes_ = 0;
    std::uint32_t rowsPerStrip_ = 1;
    std::vector<std::uint64_t> offsets_;
};

// The bitmap a page is decoded into: the picture lent for it (taken out of
// `lent`) when that has the page's size and format, so that stepping
// through pages of one size holds one page and not two; else a new one.
// Its pixels are cleared first when `clear`, else the decoding writes every
// row (or the page fails).
Status PageBitmap(const PageLayout& l, PixelFormat format, bool clear, std::unique_ptr<Bitmap>& lent,
                  std::unique_ptr<Bitmap>& bitmap) {
    if (!lent || lent->GetWidth() != l.width || lent->GetHeight() != l.height || lent->GetPixelFormat() != format)
        return (clear ? NewDecodedBitmap : NewFilledBitmap)(l.width, l.height, format, bitmap);
    bitmap = std::move(lent);
    if (!clear) return Ok;
    PixelRows rows(*bitmap);
    if (!rows.ok()) return GenericError;
    const auto rowBytes = static_cast<std::size_t>(RowBytes(static_cast<std::int32_t>(l.width), format));
    for (std::uint32_t y = 0; y < l.height; ++y) std::memset(rows.Row(y), 0, rowBytes);
    return Ok;
}

// Every row of the bitmap is written from the file's samples (or the page
// fails), so its pixels are not cleared first.
Status DecodeNative(TIFF* tif, const EncodedBytes& file, const PageLayout& l, PixelFormat format,
                    std::unique_ptr<Bitmap>& lent, std::unique_ptr<Bitmap>& bitmap) {
    if (Status s = PageBitmap(l, format, false, lent, bitmap); s != Ok) return s;
    SampleBands bands(tif, l, file);
    if (Status s = bands.Open(); s != Ok) return s;
    if (IsIndexedPixelFormat(format)) {
        const ColorPalette palette = l.photometric == PHOTOMETRIC_PALETTE ? ColourMapOf(tif, l.bitsPerSample)
                                                                          : GreyPalette(1u << l.bitsPerSample, l.Reversed());
        if (Status s = bitmap->SetPalette(palette); s != Ok) return s;
    }
    PixelRows rows(*bitmap);
    if (!rows.ok()) return GenericError;
    if (FileStrips strips(tif, l, file); strips.Open(format))
        return strips.CopyInto(rows, !IsIndexedPixelFormat(format)) ? Ok : Win32Error;
    if (bands.FitsRowsApart(rows.Stride()) && ConvertsInPlace(l, format)) {
        // Strips straight into the bitmap: no band between.
        const bool swap = !IsIndexedPixelFormat(format);
        for (std::uint32_t y = 0; y < l.height; y += bands.BandRows()) {
            if (Status s = bands.ReadInto(y, rows.Row(y)); s != Ok) return s;
            if (!swap) continue;
            for (std::uint32_t row = y, end = std::min(l.height, y + bands.BandRows()); row < end; ++row)
                CopySwappingRedBlue(rows.Row(row), rows.Row(row), l.width, l.samples);
        }
        return Ok;
    }
    return ForEachRow(bands, l.height, [&](std::uint32_t y) { ConvertRow(l, format, bands.Row(y), rows.Row(y)); });
}

// Inks (CMYK) of 1 to 16 bits a sample and L*a*b* of 8 or 16, interleaved or in planes,
// rendered by the engine's own conversions into 24-bit RGB, or 32-bit ARGB
// when an extra sample is declared alpha.
bool RenderedByUs(const PageLayout& l) {
    // The old-style JPEG decoder changes the colour space itself.
    const std::uint16_t b = l.bitsPerSample;
    const bool depth = l.Cmyk() ? b >= 1 && b <= 16 : b == 8 || b == 16;
    return (l.Cmyk() || l.Lab()) && depth && l.sampleFormat == SAMPLEFORMAT_UINT && l.compression != COMPRESSION_OJPEG;
}

Status DecodeConverted(TIFF* tif, const EncodedBytes& file, const PageLayout& l, std::unique_ptr<Bitmap>& lent,
                       std::unique_ptr<Bitmap>& bitmap) {
    const bool alpha = l.ConvertedAlpha();
    if (Status s = PageBitmap(l, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB, false, lent, bitmap); s != Ok)
        return s;
    SampleBands bands(tif, l, file);
    if (Status s = bands.Open(); s != Ok) return s;
    PixelRows rows(*bitmap);
    if (!rows.ok()) return GenericError;
    const std::uint32_t planes = l.Planes(), colours = l.ColourSamples();
    const std::uint32_t bits = l.bitsPerSample, max = (1u << bits) - 1;
    const LabEncoding encoding = l.photometric == PHOTOMETRIC_ICCLAB ? LabEncoding::Icc : LabEncoding::Cie;
    return ForEachRow(bands, l.height, [&](std::uint32_t y) {
        auto sample = [&](std::uint32_t x, std::uint32_t s) -> std::uint32_t {
            const std::uint8_t* at = bands.Row(y, planes > 1 ? s : 0);
            const std::uint64_t index = planes > 1 ? x : std::uint64_t{x} * l.samples + s;
            if (bits == 8) return at[index];
            if (bits == 16) {
                std::uint16_t v;  // libtiff hands out 16-bit samples in the host's order
                std::memcpy(&v, at + 2 * index, 2);
                return v;
            }
            // Other widths are packed, most significant bit first, within the row's bytes.
            std::uint32_t v = 0;
            for (std::uint64_t bit = index * bits, end = bit + bits; bit < end; ++bit)
                v = v << 1 | ((at[bit / 8] >> (7 - bit % 8)) & 1u);
            return v;
        };
        std::uint8_t* d = rows.Row(y);
        for (std::uint32_t x = 0; x < l.width; ++x, d += alpha ? 4 : 3) {
            std::uint32_t colour[4] = {}, rgb[3] = {};
            for (std::uint32_t s = 0; s < colours; ++s) colour[s] = sample(x, s);
            const std::uint32_t a = alpha ? sample(x, colours) : max;
            // Associated alpha: the stored inks are premultiplied, and are taken back before rendering.
            if (alpha && l.associatedAlpha && l.Cmyk()) {
                for (std::uint32_t s = 0; s < 4; ++s)
                    colour[s] = a == 0 ? 0 : std::min<std::uint32_t>(max, (colour[s] * max + a / 2) / a);
            }
            if (l.Cmyk()) {
                InksToRgb(colour, max, 0xFF, rgb);
            } else {
                LabToSrgb(LabFromSamples(encoding, l.bitsPerSample, colour), 0xFF, rgb);
                if (alpha && l.associatedAlpha) {
                    const std::uint32_t a8 = (a * 0xFF + max / 2) / max;
                    for (std::uint32_t& c : rgb) c = a8 == 0 ? 0 : std::min<std::uint32_t>(0xFF, (c * 0xFF + a8 / 2) / a8);
                }
            }
            d[0] = static_cast<std::uint8_t>(rgb[2]);  // blue first, as the layer keeps pixels
            d[1] = static_cast<std::uint8_t>(rgb[1]);
            d[2] = static_cast<std::uint8_t>(rgb[0]);
            if (alpha) d[3] = static_cast<std::uint8_t>((a * 0xFF + max / 2) / max);
        }
    });
}

// Anything else libtiff can render comes as 8-bit RGBA, rendered into the
// bitmap's own rows (32 bits a pixel, none between rows) and turned into
// the bitmap's order there: no second picture of the page.
Status DecodeRendered(TIFF* tif, const PageLayout& l, std::unique_ptr<Bitmap>& lent, std::unique_ptr<Bitmap>& bitmap) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message)) return UnknownImageFormat;
    if (Status s = PageBitmap(l, PixelFormat32bppARGB, true, lent, bitmap); s != Ok) return s;
    PixelRows rows(*bitmap);
    if (!rows.ok() || rows.Stride() != static_cast<std::int64_t>(l.width) * 4) return GenericError;
    auto* raster = reinterpret_cast<std::uint32_t*>(rows.Row(0));
    if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, raster, ORIENTATION_TOPLEFT, 0)) return InvalidParameter;
    for (std::uint32_t y = 0; y < l.height; ++y) {
        std::uint8_t* d = rows.Row(y);
        for (std::uint32_t x = 0; x < l.width; ++x, d += 4) {
            // libtiff hands out colour premultiplied by alpha; the bitmap holds it straight.
            const std::uint32_t p = raster[std::size_t{y} * l.width + x];
            const std::uint32_t a = TIFFGetA(p);
            auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            d[0] = straight(TIFFGetB(p));
            d[1] = straight(TIFFGetG(p));
            d[2] = straight(TIFFGetR(p));
            d[3] = static_cast<std::uint8_t>(a);
        }
    }
    return Ok;
}

void SetResolution(TIFF* tif, Bitmap& bitmap) {
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) return;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    const float scale = unit == RESUNIT_CENTIMETER ? 2.54f : unit == RESUNIT_INCH ? 1.0f : 0.0f;
    if (scale > 0 && x > 0 && y > 0 && x * scale < 1e7f && y * scale < 1e7f) bitmap.SetResolution(x * scale, y * scale);
}

// Decodes the page that is the current directory of an open file, in the
// picture lent for it when it fits (see PageBitmap). On failure the page's
// bitmap, half made, is left in `bitmap`: a lent picture taken comes back so.
Status DecodePage(TIFF* tif, const EncodedBytes& bytes, std::unique_ptr<Bitmap>& lent,
                  std::unique_ptr<Bitmap>& bitmap) {
    const PageLayout layout = ReadLayout(tif);
    if (Status s = CheckDecodedSize(layout.width, layout.height,
                                    std::max<std::uint32_t>(1, std::uint32_t{layout.bitsPerSample} * layout.samples),
                                    bytes->size());
        s != Ok)
        return s;
    if (!TIFFIsCODECConfigured(layout.compression)) return UnknownImageFormat;
    std::unique_ptr<Bitmap> page;
    const PixelFormat format = NativeFormat(layout);
    const Status s = format != 0           ? DecodeNative(tif, bytes, layout, format, lent, page)
                     : RenderedByUs(layout) ? DecodeConverted(tif, bytes, layout, lent, page)
                                            : DecodeRendered(tif, layout, lent, page);
    if (s != Ok) {
        bitmap = std::move(page);
        return s;
    }
    SetResolution(tif, *page);
    std::vector<PropertyItem> items;
    std::vector<TagDirectory> directories;
    if (ReadTiffTagsAt(*bytes, TIFFCurrentDirOffset(tif), items, directories) == Ok) {
        for (const auto& item : items) page->SetPropertyItem(item);
    }
    page->SetRawFormat(ImageFormatTIFF);
    bitmap = std::move(page);
    return Ok;
}

// The pages after the first, each decoded when it is selected through the
// handle that read the first, kept open with the offsets of the pages found
// so far (tiff_page_chain.h).
class TiffPages final : public FrameSource {
public:
    TiffPages(EncodedBytes bytes, std::uint32_t count, std::unique_ptr<TiffMemoryFile> file, TiffPageChain chain)
        : bytes_(std::move(bytes)), count_(count), file_(std::move(file)), chain_(std::move(chain)) {}

    std::vector<Guid> Dimensions() const override { return {FrameDimensionPage}; }
    std::uint32_t FrameCount(const Guid& dimension) const override {
        return dimension == FrameDimensionPage ? count_ : 0;
    }
    Status DecodeFrame(const Guid& dimension, std::uint32_t index, std::unique_ptr<Bitmap>& frame) const override {
        std::unique_ptr<Bitmap> none;
        return DecodeFrameIn(dimension, index, std::nullopt, none, frame);
    }

    // A page of the size and format of the one shown is decoded in its pixels.
    Status DecodeFrameIn(const Guid&, std::uint32_t index, std::optional<std::uint32_t>,
                         std::unique_ptr<Bitmap>& picture, std::unique_ptr<Bitmap>& frame) const override {
        // One handle, one page at a time.
        std::lock_guard lock(mutex_);
        if (read_ != bytes_->data()) {
            // The bytes moved (a mapping became a copy): a handle of their new place.
            file_ = std::make_unique<TiffMemoryFile>(*bytes_, MaxDecodedImageBytes());
            read_ = bytes_->data();
        }
        if (!file_->tiff() || !chain_.Select(file_->tiff(), index)) return InvalidParameter;
        const bool lent = picture != nullptr;
        std::unique_ptr<Bitmap> page;
        const Status s = DecodePage(file_->tiff(), bytes_, picture, page);
        // A failure in the picture lent gives it back half made; one in a
        // new bitmap leaves nothing.
        if (s == Ok || (lent && !picture)) frame = std::move(page);
        return s;
    }

private:
    EncodedBytes bytes_;
    std::uint32_t count_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<TiffMemoryFile> file_;  // reads bytes_ where they lay when it was opened
    mutable const std::uint8_t* read_ = bytes_->data();
    mutable TiffPageChain chain_;
};

}  // namespace

Status TiffDecoder::Decode(const EncodedBytes& bytes, bool, std::unique_ptr<Image>& image) const {
    auto file = std::make_unique<TiffMemoryFile>(*bytes, MaxDecodedImageBytes());
    if (!file->tiff()) return InvalidParameter;
    const std::uint32_t pages = TIFFNumberOfDirectories(file->tiff());
    TiffPageChain chain;
    if (!chain.Select(file->tiff(), 0)) return InvalidParameter;
    std::unique_ptr<Bitmap> none, first;
    if (Status s = DecodePage(file->tiff(), bytes, none, first); s != Ok) return s;
    if (pages > 1) first->SetFrameSource(std::make_shared<TiffPages>(bytes, pages, std::move(file), std::move(chain)));
    image = std::move(first);
    return Ok;
}

}  // namespace gdiplus::codecs
