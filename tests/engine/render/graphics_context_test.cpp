// What the graphics context tells about the driver that draws: its name, and whether that name is
// one of the software rasterisers the game starts lower on.

#include <gtest/gtest.h>

#include "engine/render/graphics_context.h"
#include "tests/engine/render/render_test_support.h"

namespace graphics_context_test {
namespace {

using gloam::GraphicsContext;

TEST(GraphicsContext, SoftwareRenderersAreToldByName) {
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"Software Rasterizer", true},
        {"Mesa X11 Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GraphicsContext::IsSoftwareRenderer(c.name), c.software) << c.name;
}

TEST(GraphicsContext, TheRendererNameComesFromTheContext) {
    std::string error;
    const auto context = render_test::OffscreenOrFail(16, 16, error);
    ASSERT_NE(context, nullptr) << error;
    const std::string name = context->RendererName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, context->RendererName()) << "asking again changes nothing";
}

}  // namespace
}  // namespace graphics_context_test
