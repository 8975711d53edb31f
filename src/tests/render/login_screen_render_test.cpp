// The login screen as the client draws it on llvmpipe from the generated data: the title zone under
// its flying camera and the login form over it, written as a PNG to be looked at.

#include <algorithm>

#include <gtest/gtest.h>

#include "src/animation/animation_state.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/tests/render/client_render.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "src/zone_loader/current_zone.hpp"

namespace vosk_client {
namespace {

using testing::ClientRender;

// The size of the headless window, so that the GUI's points are the shot's pixels.
constexpr std::uint32_t screen_width = 1280;
constexpr std::uint32_t screen_height = 720;

TEST(LoginScreenRender, the_title_zone_flies_under_the_login_form) {
    ClientRender client(game_start({}), screen_width, screen_height);
    if (client.unavailable()) {
        if (client.may_skip()) {
            GTEST_SKIP() << "no EGL: " << client.error;
        }
        FAIL() << client.error;
    }
    auto& world = client.app.world();
    ASSERT_TRUE(client.app.run_until(
        [&](engine::TestApp&) {
            const CurrentZone* zone = world.resource<CurrentZone>();
            return zone != nullptr && zone->id == vosk_data::ZoneId(4);
        },
        600));
    ASSERT_TRUE(client.app.run_until(
        [&](engine::TestApp&) {
            const UiResources* ui = world.resource<UiResources>();
            const Dialog* login =
                ui != nullptr ? world.resource<engine::Assets<Dialog>>()->get(ui->dialog_login) : nullptr;
            return ui != nullptr && ui->loaded && login != nullptr && login->loaded;
        },
        600));
    EXPECT_EQ(*world.resource<LoginState>(), LoginState::Input);
    // Meshes, textures and the camera's motion load on the task pool: on a busy machine they can
    // still be on their way when the zone and the form are ready.
    ASSERT_TRUE(client.app.run_until(
        [&](engine::TestApp&) {
            const auto* device = world.resource<engine::RenderDevice>();
            const auto* motions = world.resource<engine::Assets<ZmoAsset>>();
            bool motion_loaded = false;
            world.query<engine::Data<const CameraAnimation&>>().for_each([&](const CameraAnimation& camera) {
                motion_loaded = motion_loaded || (motions != nullptr && motions->get(camera.state.motion) != nullptr);
            });
            return motion_loaded && device != nullptr && device->renderer && device->renderer->stats().draws > 0 &&
                   device->renderer->stats().skipped_items == 0;
        },
        600));
    client.frames(10);
    const auto first = client.shot("login_screen_1");
    client.frames(20, 0.1);
    const auto second = client.shot("login_screen_2");

    // The form stands 100 points from the top and right edges; the terrain fills the lower screen.
    const auto at = [&](const std::vector<std::uint8_t>& p, std::uint32_t x, std::uint32_t y) {
        return testing::pixel_in(p, screen_width, x, y);
    };
    // Where the camera is along its flight depends on how many frames the loading took (on a busy
    // machine it may look over a ridge in one of the shots), so the terrain is found by counting:
    // in one shot or the other, most of the lower third differs from the sky.
    std::size_t lower = 0;
    const auto ground_in = [&](const std::vector<std::uint8_t>& shot) {
        const int sky = testing::brightness(at(shot, 10, 10));
        std::size_t ground = 0;
        lower = 0;
        for (std::uint32_t y = screen_height * 2 / 3; y < screen_height; y += 4) {
            for (std::uint32_t x = 0; x < screen_width; x += 4, ++lower) {
                ground += std::abs(testing::brightness(at(shot, x, y)) - sky) > 20 ? 1 : 0;
            }
        }
        return ground;
    };
    EXPECT_GT(std::max(ground_in(first), ground_in(second)), lower / 2) << "the terrain is drawn";
    // The generated form's background sprite (slate under a gold title bar) below its title bar.
    const testing::Rgba form = at(first, screen_width - 300 - 100 + 8, 100 + 40);
    EXPECT_NEAR(form.r, 54, 30);
    EXPECT_NEAR(form.g, 61, 30);
    EXPECT_NEAR(form.b, 86, 30);
    std::size_t moved = 0;
    for (std::size_t i = 0; i + 3 < first.size(); i += 4) {
        moved += (std::abs(first[i] - second[i]) + std::abs(first[i + 1] - second[i + 1]) > 24) ? 1 : 0;
    }
    EXPECT_GT(moved, 1000u) << "the title camera flies";
}

} // namespace
} // namespace vosk_client
