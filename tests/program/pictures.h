// pictures.h - what a PNG and a GIF hold, as libpng and giflib read them: a
// PNG's size, kind and pixels; a GIF's screen, loop and frames, each with
// its place, its delay and its pixels.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A PNG's size, its kind (libpng's format flags: PNG_FORMAT_FLAG_COLORMAP
// for a palette's picture, PNG_FORMAT_FLAG_COLOR and PNG_FORMAT_FLAG_ALPHA
// for RGB and RGBA), and its pixels row by row, four bytes each (RGBA).
struct Png {
    bool read = false; // false: not a PNG that libpng reads
    unsigned width = 0, height = 0;
    unsigned format = 0;
    std::vector<std::string> rows;

    bool palette() const { return (format & PNG_FORMAT_FLAG_COLORMAP) != 0; }
};

inline Png read_png(const std::string& bytes)
{
    Png p;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        return p;
    p.width = image.width;
    p.height = image.height;
    p.format = image.format;
    image.format = PNG_FORMAT_RGBA;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
        return p;
    const std::size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    for (std::size_t y = 0; y < p.height; ++y)
        p.rows.push_back(pixels.substr(y * stride, stride));
    p.read = true;
    return p;
}

// A GIF's logical screen, how often it loops (0: for ever), and its frames:
// each frame's place on the screen, its delay in hundredths of a second, its
// colour table (three bytes a colour, RGB) and its pixels row by row, each
// the index of its colour in the table.
struct Gif {
    bool read = false; // false: not a GIF that giflib reads
    unsigned width = 0, height = 0;
    int loops = -1; // -1: no loop extension
    struct Frame {
        unsigned left, top, width, height, delay;
        std::string colours, pixels;

        // The colour of the pixel x from the left and y from the top, RGB.
        std::string at(unsigned x, unsigned y) const
        {
            const auto index = static_cast<unsigned char>(pixels.at(std::size_t(y) * width + x));
            return colours.substr(3 * std::size_t(index), 3);
        }
        bool operator==(const Frame& other) const
        {
            return width == other.width && height == other.height && left == other.left
                   && top == other.top && colours == other.colours && pixels == other.pixels;
        }
        bool operator!=(const Frame& other) const { return !(*this == other); }
    };
    std::vector<Frame> frames;
};

inline Gif read_gif(const std::string& bytes)
{
    struct Input {
        const std::string& bytes;
        std::size_t at = 0;
    } input{bytes};
    auto give = [](GifFileType* file, GifByteType* to, int wanted) {
        Input& in = *static_cast<Input*>(file->UserData);
        const std::size_t n = std::min(static_cast<std::size_t>(wanted), in.bytes.size() - in.at);
        std::memcpy(to, in.bytes.data() + in.at, n);
        in.at += n;
        return static_cast<int>(n);
    };
    auto close = [](GifFileType* file) {
        int ignored = 0;
        DGifCloseFile(file, &ignored);
    };
    int error = 0;
    const std::unique_ptr<GifFileType, decltype(close)> file(DGifOpen(&input, give, &error), close);
    Gif g;
    if (!file || DGifSlurp(file.get()) != GIF_OK)
        return g;
    g.width = static_cast<unsigned>(file->SWidth);
    g.height = static_cast<unsigned>(file->SHeight);

    // The loop is an application's extension, NETSCAPE2.0, before a frame or
    // after the last: sub-block 1 holds the count.
    auto look_for_the_loop = [&](const ExtensionBlock* blocks, int count) {
        for (int i = 0; i + 1 < count; ++i) {
            const ExtensionBlock &name = blocks[i], &data = blocks[i + 1];
            if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11
                && std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0
                && data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount >= 3
                && data.Bytes[0] == 1)
                g.loops = data.Bytes[1] | data.Bytes[2] << 8;
        }
    };
    look_for_the_loop(file->ExtensionBlocks, file->ExtensionBlockCount);
    for (int i = 0; i < file->ImageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        look_for_the_loop(image.ExtensionBlocks, image.ExtensionBlockCount);
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(file.get(), i, &control) != GIF_OK)
            control.DelayTime = 0;
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : file->SColorMap;
        if (colours == nullptr)
            return g;
        Gif::Frame frame{static_cast<unsigned>(image.ImageDesc.Left),
                         static_cast<unsigned>(image.ImageDesc.Top),
                         static_cast<unsigned>(image.ImageDesc.Width),
                         static_cast<unsigned>(image.ImageDesc.Height),
                         static_cast<unsigned>(control.DelayTime),
                         {},
                         {}};
        for (int c = 0; c < colours->ColorCount; ++c)
            frame.colours += {static_cast<char>(colours->Colors[c].Red),
                              static_cast<char>(colours->Colors[c].Green),
                              static_cast<char>(colours->Colors[c].Blue)};
        const std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
        frame.pixels.assign(reinterpret_cast<const char*>(image.RasterBits), count);
        for (unsigned char index : frame.pixels)
            if (index >= colours->ColorCount)
                return g;
        g.frames.push_back(std::move(frame));
    }
    g.read = true;
    return g;
}
