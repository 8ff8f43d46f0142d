#include "engine/assets/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_image.h>
#include <zlib.h>

#include "engine/assets/json_document.h"
#include "engine/core/type_registry.h"

namespace gloam {

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// stb_image also reads GIF, PSD, HDR, PIC and PNM files whatever their name; only the four kinds
// the content may hold are decoded. TGA has no signature, so it is what is left.
bool OtherKindOfPicture(const std::vector<std::uint8_t>& bytes) {
    for (std::string_view magic : {"GIF8", "8BPS", "#?RADIANCE", "#?RGBE", "\x53\x80\xF6\x34", "P5", "P6"})
        if (StartsWith(bytes, magic)) return true;
    return false;
}

// The most bytes a PNG's pixel data unpacks to for its header: every row of every interlace pass
// with its filter byte, rounded up, and some slack.
std::uint64_t PngRawLimit(const std::uint8_t* header, int width, int height) {
    const int bitDepth = header[8];
    int channels = 4;
    switch (header[9]) {
        case 0: case 3: channels = 1; break;
        case 2: channels = 3; break;
        case 4: channels = 2; break;
        default: break;
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(channels) *
                                        static_cast<std::uint64_t>(std::clamp(bitDepth, 1, 16)) + 7) / 8;
    const auto rows = static_cast<std::uint64_t>(height);
    return rows * (1 + rowBytes) + 16 * rows + 1024;
}

// stb_image sizes a PNG's buffers from its chunk lengths, before reading them, and unpacks the
// pixel data for as long as it goes on: either lets a file of a few bytes ask for gigabytes. So
// every chunk must lie inside the file, and the pixel data is unpacked here first, into nothing,
// to see that it stays within what the header's size needs.
void CheckPng(const std::vector<std::uint8_t>& bytes, int width, int height, const std::string& label) {
    if (!StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw ContentError(label + ": cannot check the picture's data");
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    std::uint64_t limit = 0;
    std::uint64_t unpacked = 0;
    bool inflating = true;
    std::vector<Bytef> scratch(1 << 16);
    for (std::size_t at = 8; at < bytes.size();) {
        // A chunk cut short before its length, type and check word: stb_image would read the
        // missing bytes of its length as zeros and size a buffer from what is left.
        if (bytes.size() - at < 12) throw ContentError(label + ": the PNG ends inside a chunk");
        const std::uint32_t length = Be32(&bytes[at]);
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (length > bytes.size() - at - 12)
            throw ContentError(label + ": PNG chunk \"" + type + "\" runs past the end of the file (" +
                               std::to_string(length) + " bytes announced)");
        const std::uint8_t* data = &bytes[at + 8];
        if (type == "IHDR" && length >= 13) limit = PngRawLimit(data, width, height);
        if (type == "IDAT" && inflating) {
            z.next_in = const_cast<Bytef*>(data);
            z.avail_in = length;
            while (inflating && (z.avail_in > 0 || z.avail_out == 0)) {
                z.next_out = scratch.data();
                z.avail_out = static_cast<uInt>(scratch.size());
                const int status = inflate(&z, Z_NO_FLUSH);
                unpacked += scratch.size() - z.avail_out;
                if (unpacked > limit)
                    throw ContentError(label + ": the PNG's pixel data unpacks to more than its " + std::to_string(width) +
                                       " x " + std::to_string(height) + " pixels need");
                // The end of the data, or data the decoder will refuse by itself.
                if (status != Z_OK) inflating = false;
            }
        }
        if (type == "IEND") break;
        at += 12 + static_cast<std::size_t>(length);
    }
}

}  // namespace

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
    if (OtherKindOfPicture(bytes)) throw ContentError(label + ": not a PNG, JPG, TGA or BMP picture");
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        throw ContentError(label + ": not a picture that can be read (" + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide)
        throw ContentError(label + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                           std::to_string(kMaxTextureSide) + " on a side are read");
    CheckPng(bytes, w, h, label);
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
