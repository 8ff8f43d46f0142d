#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace gloam {

// The largest picture read from a file, in pixels on a side (256 MiB of pixels at most).
inline constexpr int kMaxTextureSide = 8192;

// A picture: 8-bit RGBA pixels, rows from the top. Loaded by name from textures/NAME.png (or .jpg,
// .tga, .bmp) of the content, or made in code. The renderer uploads it and uploads it again when
// its revision changes. A file over kMaxTextureSide on a side is refused before it is decoded.
class Texture : public DataAsset {
public:
    void Describe(Schema& s) override;
    void LoadFile(const std::filesystem::path& file, const std::string& label);

    // A picture of one colour, for tests and built-in defaults.
    void Fill(int width, int height, Color color);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::uint64_t Revision() const { return revision_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 0;
};

void RegisterAssetTypes(class TypeRegistry& registry);

}  // namespace gloam
