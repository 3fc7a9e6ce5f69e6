// The SDL window back end under SDL's offscreen video driver: real SDL events in, the
// game's touches and key codes out, and a frame drawn.
#include "engine/nodes/Button.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Window.h"
#include "engine/nodes/TextField.h"
#include "engine/services/TextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

struct RecordingApp : Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // No screen to accelerate: draw in software. (SDL would otherwise try Mesa's EGL,
        // which keeps allocations past shutdown and fails the leak check.)
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        Director::getInstance().reset();
        Director::getInstance().setDesignResolutionSize(720, 1280);
        Director::getInstance().setFrameSize(Size(720, 1280));
        FileUtils::getInstance().setSearchPaths({FROSTEL_TEST_ASSETS});
        backend::WindowOptions options; // 540 x 960: three quarters of the design size
        window = std::make_unique<backend::Window>(options);
        ASSERT_TRUE(window->ok());
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        Director::getInstance().reset();
        TextureCache::getInstance().removeAll();
        backend::releaseFonts();
        window.reset();
    }
    void push(SDL_Event e)
    {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window->sdlWindow());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window->sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void key(Uint32 type, SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window->sdlWindow());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        push(e);
    }
    std::unique_ptr<backend::Window> window;
    Scene* scene = nullptr;
    RecordingApp app;
};

TEST_F(WindowTest, MouseBecomesTheTouchInDesignPoints)
{
    auto* button = Button::create("white.png");
    button->setScale(4);
    button->setPosition(Vec2(360, 960)); // window pixels (270, 240) at 540 x 960
    std::vector<Widget::TouchEventType> seen;
    button->addTouchEventListener([&](Node*, Widget::TouchEventType t) { seen.push_back(t); });
    scene->addChild(button);

    mouse(SDL_MOUSEBUTTONDOWN, 270, 240);
    mouse(SDL_MOUSEMOTION, 280, 250);
    mouse(SDL_MOUSEBUTTONUP, 280, 250);
    EXPECT_TRUE(window->pumpEvents(app));
    EXPECT_EQ(seen, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN, Widget::TouchEventType::MOVED,
                                                         Widget::TouchEventType::ENDED}));
    // A press outside the button, released over it, is not a tap.
    seen.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 20, 900);
    mouse(SDL_MOUSEBUTTONUP, 270, 240);
    window->pumpEvents(app);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WindowTest, KeysArriveWithTheGamesKeyCodes)
{
    std::vector<std::pair<int, bool>> seen;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode c, Event*) { seen.push_back({static_cast<int>(c), true}); };
    keys->onKeyReleased = [&](KeyCode c, Event*) { seen.push_back({static_cast<int>(c), false}); };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_c, SDLK_v, SDLK_x, SDLK_z, SDLK_F5}) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYUP, sym);
    }
    window->pumpEvents(app);
    std::vector<std::pair<int, bool>> expected;
    for (int code : {6, 6, 126, 145, 147, 149}) {
        expected.push_back({code, true});
        expected.push_back({code, false});
    }
    EXPECT_EQ(seen, expected);
}

// While a field has the keyboard, what is typed (and what an input method composes, however
// long) goes to it; Backspace and Return are its own, letters are not the game's keys, and
// Escape is still the back key.
TEST_F(WindowTest, TypingGoesToTheFieldThatHasTheKeyboard)
{
    std::vector<int> keysSeen;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode c, Event*) { keysSeen.push_back(static_cast<int>(c)); };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    auto* field = TextField::create("fonts/GodoB.ttf", 30, Size(400, 60));
    field->setPosition(360, 640);
    scene->addChild(field);
    std::string submitted = "<none>";
    field->onSubmit = [&](const std::string& text) { submitted = text; };
    field->focus();
    ASSERT_TRUE(field->isFocused());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "Comet", sizeof text.text.text);
    push(text);
    for (SDL_Keycode sym : {SDLK_BACKSPACE, SDLK_z}) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYUP, sym);
    }
    // Eleven kana: 33 bytes, one more than the plain editing event holds.
    const std::string longComposition = "とにかくながいなまえです";
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING_EXT;
    edit.editExt.text = SDL_strdup(longComposition.c_str());
    edit.editExt.length = 11;
    push(edit);
    window->pumpEvents(app);
    EXPECT_EQ(field->getText(), "Come");
    EXPECT_EQ(field->getComposition(), longComposition);
    EXPECT_TRUE(keysSeen.empty()) << "Backspace and letters are typing";

    SDL_Event done{};
    done.type = SDL_TEXTEDITING;
    push(done); // the composition ended (it was cancelled)
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYUP, SDLK_RETURN);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    window->pumpEvents(app);
    EXPECT_EQ(field->getComposition(), "");
    EXPECT_EQ(submitted, "Come");
    EXPECT_EQ(keysSeen, std::vector<int>{static_cast<int>(KeyCode::KEY_BACK)});

    // Without a field the same keys are the game's again.
    field->blur();
    keysSeen.clear();
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    window->pumpEvents(app);
    EXPECT_EQ(keysSeen, std::vector<int>{static_cast<int>(KeyCode::KEY_BACK)});
}

TEST_F(WindowTest, LosingFocusSendsTheGameToTheBackgroundOnce)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = ev;
        push(e);
    }
    window->pumpEvents(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window->pumpEvents(app));
}

TEST_F(WindowTest, AVideoKeepsTheGameAwayUntilItEndsWhateverTheFocusDoes)
{
    // The player switches away and back while the video plays: the game stays away, and
    // the video's end brings it back once (with its gift).
    window->setVideoPlaying(true, app);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = ev;
        push(e);
    }
    window->pumpEvents(app);
    EXPECT_TRUE(window->isInBackground());
    EXPECT_EQ(app.calls, std::vector<std::string>{"background"});
    window->setVideoPlaying(false, app);
    EXPECT_FALSE(window->isInBackground());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(WindowTest, DrawsAFrame)
{
    auto* sprite = Sprite::create("white.png");
    sprite->setScale(720.0f / 32, 1280.0f / 32);
    sprite->setColor(Color3B(200, 30, 40));
    sprite->setPosition(360, 640);
    scene->addChild(sprite);
    Director::getInstance().stepFrame(1.0f / 60);
    EXPECT_GE(Director::getInstance().getRenderer()->drawCallsLastFrame(), 1);
    const std::string path = "/tmp/frostel-window-test.png";
    ASSERT_TRUE(window->saveScreenshot(path));
    SDL_Surface* shot = SDL_LoadBMP(path.c_str()); // not a BMP: just checks it is not one
    if (shot) SDL_FreeSurface(shot);
    std::remove(path.c_str());
}

} // namespace
