#include "engine/assets/texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_image.h>

#include "engine/assets/json_document.h"
#include "engine/core/type_registry.h"

namespace gloam {

void Texture::Describe(Schema& s) {
    s.Field("width", width_);
    s.Field("height", height_);
}

void Texture::LoadFile(const std::filesystem::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label + ": cannot be read");
    const std::vector<stbi_uc> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ContentError(label + ": the file is too large to be a picture");
    const int size = static_cast<int>(bytes.size());
    // The header says how much the picture will take; a few bytes can ask for gigabytes, so the
    // size is checked before anything is decoded.
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        throw ContentError(label + ": not a picture that can be read (" + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide)
        throw ContentError(label + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                           std::to_string(kMaxTextureSide) + " on a side are read");
    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!data) throw ContentError(label + ": not a picture that can be read (" + stbi_failure_reason() + ")");
    pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    width_ = w;
    height_ = h;
    ++revision_;
}

void Texture::Fill(int width, int height, Color color) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const std::uint8_t rgba[4] = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
    ++revision_;
}

void RegisterAssetTypes(TypeRegistry& registry) {
    registry.AddFileAsset<Texture>("Texture", "textures", {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
}

}  // namespace gloam
