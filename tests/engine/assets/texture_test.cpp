/*
 * Writes small PNG pictures into a temporary content folder and checks what a runtime opened on
 * that folder makes of them. A test fills the folder first, then builds the runtime, then asks for
 * a picture by its file name without folder or extension. Good pictures must come back with their
 * exact size and bytes; bad or oversized ones must raise an error that carries the file's path.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include "engine/assets/texture.h"
#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

using gloam::Texture;

// A 2 x 1 picture: a red pixel, then a half-transparent blue one.
void WritePicture(const fs::path& file) {
    // The PNG writer does not create folders, so the parent has to exist first.
    fs::create_directories(file.parent_path());
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
    // The last argument is the row stride, 2 pixels of 4 bytes. A failed ASSERT returns from this
    // helper only; the calling test carries on.
    ASSERT_NE(stbi_write_png(file.c_str(), 2, 1, 4, pixels, 8), 0);
}

TEST(TextureFiles, LoadByNameFromTheTexturesFolderWithTheirPixels) {
    TempFolder content("texture");
    WritePicture(content.Path() / "textures" / "Dot.png");
    // Declared after the folder, so the runtime is destroyed before the folder object is.
    gloam::Runtime runtime(OptionsFor(content.Path()));

    Texture* dot = gloam::Resources::Load<Texture>("Dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->Width(), 2);
    EXPECT_EQ(dot->Height(), 1);
    EXPECT_EQ(dot->Pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    // Loaded once: a second request is the same asset.
    EXPECT_EQ(gloam::Resources::Load<Texture>("Dot"), dot);
}

TEST(TextureFiles, ABrokenOrMissingPictureIsAnErrorNamingTheFile) {
    TempFolder content("texture-broken");
    content.Write("textures/Bad.png", "not a picture");
    gloam::Runtime runtime(OptionsFor(content.Path()));
    auto& loader = runtime.GetContent();

    try {
        loader.LoadAsset("Bad");
        // FAIL records the failure and returns; it throws nothing, so the handler below cannot
        // swallow it.
        FAIL() << "a broken picture loaded";
    } catch (const gloam::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("textures/Bad.png"), std::string::npos) << e.what();
    }
    // Nothing half-made stays behind, and a missing one is told apart.
    EXPECT_EQ(runtime.GetWorld().FindAsset("Bad"), nullptr);
    EXPECT_THROW(loader.LoadAsset("Nowhere"), gloam::ContentError);
}

TEST(TextureFiles, PicturesUpToTheSideLimitLoadAndLargerOnesAreRefusedBeforeDecoding) {
    struct Case {
        int width;
        int height;
        bool loads;
    };
    // One pixel on the other side keeps even the refused pictures tiny while each side is tested
    // past the limit.
    const Case cases[] = {{gloam::kMaxTextureSide, 1, true}, {gloam::kMaxTextureSide + 1, 1, false},
                          {1, gloam::kMaxTextureSide + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TempFolder content("texture-limit");
        fs::create_directories(content.Path() / "textures");
        const std::vector<unsigned char> grey(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), 90);
        ASSERT_NE(stbi_write_png((content.Path() / "textures" / "Wide.png").c_str(), c.width, c.height, 1, grey.data(), c.width), 0);
        gloam::Runtime runtime(OptionsFor(content.Path()));
        try {
            auto& texture = dynamic_cast<Texture&>(runtime.GetContent().LoadAsset("Wide"));
            EXPECT_TRUE(c.loads);
            EXPECT_EQ(texture.Width(), c.width);
            // The file has one grey byte per pixel and the texture four, so 8192 x 1 gives 32768
            // bytes.
            EXPECT_EQ(texture.Pixels().size(), grey.size() * 4);
        } catch (const gloam::ContentError& e) {
            // A picture that should have loaded also lands here if it is refused, and fails on
            // this line.
            EXPECT_FALSE(c.loads) << e.what();
            EXPECT_NE(std::string(e.what()).find("textures/Wide.png: " + std::to_string(c.width) + " x " +
                                                 std::to_string(c.height) + " pixels; at most 8192"),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace content_test
