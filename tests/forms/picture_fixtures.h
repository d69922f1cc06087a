// Picture files made byte by byte for the loader tests: BMP (24-bit, 8-bit palette, RLE8, RLE4),
// ICO / CUR (32-bit with alpha and AND mask), GIF (with an LZW encoder that keeps the code width
// fixed), plus a scratch folder.
#pragma once
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void U8(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void U16(Bytes& b, unsigned v) {
    U8(b, v & 0xFF);
    U8(b, (v >> 8) & 0xFF);
}
inline void U32(Bytes& b, std::uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
inline void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// 0x00RRGGBB colours of palettes and expectations.
struct Rgb {
    std::uint8_t r, g, b;
};

inline void InfoHeader(Bytes& b, int w, int h, int bpp, int compression, std::uint32_t imageSize,
                       int colours) {
    U32(b, 40);
    U32(b, static_cast<std::uint32_t>(w));
    U32(b, static_cast<std::uint32_t>(h));
    U16(b, 1);
    U16(b, static_cast<unsigned>(bpp));
    U32(b, static_cast<std::uint32_t>(compression));
    U32(b, imageSize);
    U32(b, 2835);
    U32(b, 2835);
    U32(b, static_cast<std::uint32_t>(colours));
    U32(b, 0);
}

// A BMP file around a DIB: file header, info header, palette, pixel data.
inline Bytes Bmp(int w, int h, int bpp, int compression, const std::vector<Rgb>& palette, const Bytes& data) {
    Bytes b;
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
    b.push_back('B');
    b.push_back('M');
    U32(b, offset + static_cast<std::uint32_t>(data.size()));
    U32(b, 0);
    U32(b, offset);
    InfoHeader(b, w, h, bpp, compression, static_cast<std::uint32_t>(data.size()),
               static_cast<int>(palette.size()));
    for (const Rgb& c : palette) {
        U8(b, c.b);
        U8(b, c.g);
        U8(b, c.r);
        U8(b, 0);
    }
    Append(b, data);
    return b;
}

// A 16- or 32-bit BMP whose pixels are read through colour masks (red, green, blue, alpha): with
// a 40-byte header the masks follow it (three, or four for compression 6); with a header of 52
// bytes or more (56: with alpha, 108 and 124: the later forms) they are inside it. `pixels` are the
// raw pixel values, rows bottom-up, each row padded to 4 bytes.
inline Bytes BmpMasked(int w, int h, int bpp, int compression, int headerSize,
                       const std::vector<std::uint32_t>& masks, const std::vector<std::uint32_t>& pixels) {
    Bytes header;
    InfoHeader(header, w, h, bpp, compression, 0, 0);
    const std::size_t maskCount = headerSize >= 52 ? (headerSize >= 56 ? 4 : 3) : (compression == 6 ? 4 : 3);
    for (std::size_t i = 0; i < maskCount; ++i) U32(header, i < masks.size() ? masks[i] : 0);
    if (headerSize >= 52) {
        header.resize(static_cast<std::size_t>(headerSize), 0);
        header[0] = static_cast<std::uint8_t>(headerSize);
    }
    Bytes data;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
            if (bpp == 16)
                U16(data, p);
            else
                U32(data, p);
        }
        while (data.size() % 4) U8(data, 0);
    }
    Bytes b = {'B', 'M'};
    const std::uint32_t offset = 14 + static_cast<std::uint32_t>(header.size());
    U32(b, offset + static_cast<std::uint32_t>(data.size()));
    U32(b, 0);
    U32(b, offset);
    Append(b, header);
    Append(b, data);
    return b;
}

// 24-bit BMP of rows given top to bottom; negative height stores it top-down.
inline Bytes Bmp24(const std::vector<std::vector<Rgb>>& rows, bool topDown = false) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows.front().size());
    Bytes data;
    for (int i = 0; i < h; ++i) {
        const auto& row = rows[static_cast<std::size_t>(topDown ? i : h - 1 - i)];
        for (const Rgb& c : row) {
            U8(data, c.b);
            U8(data, c.g);
            U8(data, c.r);
        }
        while (data.size() % 4) U8(data, 0);
    }
    return Bmp(w, topDown ? -h : h, 24, 0, {}, data);
}

// One image of an icon or cursor: 32-bit BGRA pixels (rows top to bottom) and the AND mask.
struct IconImage {
    int w, h;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row-major from the top
    std::vector<bool> masked;         // true: transparent by the AND mask (empty = none)
};

inline Bytes Ico(const std::vector<IconImage>& images, bool cursor) {
    std::vector<Bytes> dibs;
    for (const IconImage& im : images) {
        Bytes d;
        const int maskRow = ((im.w + 31) / 32) * 4;
        InfoHeader(d, im.w, im.h * 2, 32, 0, static_cast<std::uint32_t>(im.w * im.h * 4 + maskRow * im.h), 0);
        for (int y = im.h - 1; y >= 0; --y)
            for (int x = 0; x < im.w; ++x) U32(d, im.argb[static_cast<std::size_t>(y * im.w + x)]);
        for (int y = im.h - 1; y >= 0; --y) {
            Bytes row(static_cast<std::size_t>(maskRow), 0);
            for (int x = 0; x < im.w; ++x)
                if (!im.masked.empty() && im.masked[static_cast<std::size_t>(y * im.w + x)])
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            Append(d, row);
        }
        dibs.push_back(d);
    }
    Bytes b;
    U16(b, 0);
    U16(b, cursor ? 2 : 1);
    U16(b, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        U8(b, static_cast<unsigned>(images[i].w));
        U8(b, static_cast<unsigned>(images[i].h));
        U8(b, 0);
        U8(b, 0);
        U16(b, 1);                // planes, or the hot spot's x (1) for a cursor
        U16(b, cursor ? 1 : 32);  // bit count, or the hot spot's y (1) for a cursor
        U32(b, static_cast<std::uint32_t>(dibs[i].size()));
        U32(b, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    for (const Bytes& d : dibs) Append(b, d);
    return b;
}

// A GIF89a of one frame with a 4-colour global palette. The LZW stream sends a clear code before
// every two pixels, so the code width stays at 3 bits and no string table is needed.
inline Bytes Gif(int w, int h, const std::vector<Rgb>& palette4, const std::vector<int>& indices,
                 int transparent = -1) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    U16(b, static_cast<unsigned>(w));
    U16(b, static_cast<unsigned>(h));
    U8(b, 0xF1);  // global table of 2^(1+1) = 4 colours
    U8(b, 0);
    U8(b, 0);
    for (const Rgb& c : palette4) {
        U8(b, c.r);
        U8(b, c.g);
        U8(b, c.b);
    }
    if (transparent >= 0) {
        Append(b, {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, static_cast<std::uint8_t>(transparent), 0x00});
    }
    U8(b, 0x2C);
    U16(b, 0);
    U16(b, 0);
    U16(b, static_cast<unsigned>(w));
    U16(b, static_cast<unsigned>(h));
    U8(b, 0);
    U8(b, 2);  // minimum code size
    Bytes lzw;
    std::uint32_t acc = 0;
    int bits = 0;
    auto code = [&](unsigned c) {
        acc |= c << bits;
        bits += 3;
        while (bits >= 8) {
            lzw.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) code(4);  // clear
        code(static_cast<unsigned>(indices[i]));
    }
    code(5);  // end of information
    if (bits > 0) lzw.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    for (std::size_t i = 0; i < lzw.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, lzw.size() - i);
        U8(b, static_cast<unsigned>(n));
        b.insert(b.end(), lzw.begin() + static_cast<std::ptrdiff_t>(i),
                 lzw.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    U8(b, 0);
    U8(b, 0x3B);
    return b;
}

// A scratch folder removed with its content at the end of the test.
struct Scratch {
    QTemporaryDir dir;
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::string write(const std::string& name, const std::string& text) const {
        return write(name, Bytes(text.begin(), text.end()));
    }
};

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The PNG `png` with the width and height of its header (IHDR, the first chunk) replaced and the
// chunk's checksum made good again, so a reader believes the new size.
inline Bytes PngWithSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    auto put = [&png](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    std::uint32_t crc = 0xFFFFFFFFu;  // CRC-32 of the chunk type and data (bytes 12..28)
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

}  // namespace fixtures
