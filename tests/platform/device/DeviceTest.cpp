#include "platform/device/Device.h"

#include "platform/device/DeviceIdentifier.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

using Engine::AllowedRotations;
using Engine::Device;
using Engine::DeviceIdentifier;
using Engine::ScreenOrientation;
using Engine::ScreenShape;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Paths::SetDataDirOverride(dir.path());
        Engine::Settings::Reload();
        Device::ResetForTests();
    }
    void TearDown() override {
        Device::ResetForTests();
        Engine::Paths::SetDataDirOverride({});
        Engine::Settings::Reload();
    }

    TempFolder dir;
};

}  // namespace

TEST_F(DeviceTest, TheIdentifierIsMadeOnceAndReusedAcrossRuns) {
    const std::string first = Device::UniqueIdentifier();
    EXPECT_TRUE(DeviceIdentifier::IsWellFormed(first)) << first;
    EXPECT_EQ(ReadText(dir / "config/device_id"), first + "\n");

    Device::ResetForTests();  // as a new run would
    EXPECT_EQ(Device::UniqueIdentifier(), first);

    TempFolder otherDevice;
    EXPECT_NE(DeviceIdentifier::LoadOrCreate(otherDevice.path()), first);
}

TEST_F(DeviceTest, ADamagedIdentifierIsReplacedAndTheReplacementKept) {
    const std::string damaged[] = {"", "xyz", "0123456789abcdef0123456789abcdeg",
                                   "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef00"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        TempFolder folder;
        WriteText(folder / "device_id", text);
        const std::string id = DeviceIdentifier::LoadOrCreate(folder.path());
        EXPECT_TRUE(DeviceIdentifier::IsWellFormed(id));
        EXPECT_EQ(DeviceIdentifier::LoadOrCreate(folder.path()), id);
    }
    TempFolder padded;
    WriteText(padded / "device_id", "  0123456789abcdef0123456789abcdef\r\n");
    EXPECT_EQ(DeviceIdentifier::LoadOrCreate(padded.path()), "0123456789abcdef0123456789abcdef");
}

TEST_F(DeviceTest, AnIdentifierThatCannotBeStoredStillWorksForThisRun) {
    std::filesystem::create_directories(dir / "config/device_id");
    StorageTest::LogCapture log;
    EXPECT_TRUE(DeviceIdentifier::IsWellFormed(Device::UniqueIdentifier()));
    EXPECT_NE(log.text().find("not stored"), std::string::npos) << log.text();
}

TEST_F(DeviceTest, OnlyPlainWebAddressesMayBeOpened) {
    const char* accepted[] = {
        "https://example.com",
        "http://example.com/",
        "HTTPS://Example.COM/Privacy",
        "https://play.google.com/store/apps/details?id=com.braxel.voltrix&hl=en",
        "https://example.com:8443/a/b%20c#section",
        "https://[2001:db8::1]/",
    };
    for (const char* url : accepted) EXPECT_TRUE(Device::IsOpenableURL(url)) << url;

    const std::string rejected[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://example.com/%0aalert(1)",
        "data:text/html,<script>alert(1)</script>",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "example.com",
        "//example.com",
        "https://",
        "https:///path",
        "http:/example.com",
        " https://example.com",
        "https://example.com/a b",
        "https://example.com/$(rm -rf ~)",
        "https://example.com/`id`",
        "https://example.com/;reboot",
        "https://example.com/|cat",
        "https://example.com/a&&b>out",
        "https://example.com/\"quoted\"",
        "https://example.com/'x'",
        "https://example.com/a\\b",
        "https://example.com/\nline",
        std::string("https://example.com/\0x", 21),
        "https://user:pass@example.com/",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://-option.example/",
        "https://example.com:80a/",
        "https://example.com:/",
        "https://exämple.com/",
        "https://example.com/" + std::string(2100, 'a'),
    };
    for (const std::string& url : rejected) {
        EXPECT_FALSE(Device::IsOpenableURL(url)) << ::testing::PrintToString(url);
        EXPECT_FALSE(Device::OpenURL(url)) << ::testing::PrintToString(url);
    }
}

TEST_F(DeviceTest, TheWindowShapeFollowsTheOrientationRequests) {
    EXPECT_EQ(Device::WindowShape(), ScreenShape::Portrait);
    const uint64_t start = Device::OrientationRevision();

    // The landscape switch: force landscape-left, then rotate automatically between both sides.
    Device::SetOrientation(ScreenOrientation::LandscapeLeft);
    Device::SetOrientation(ScreenOrientation::AutoRotation);
    Device::SetAllowedRotations({.portrait = false, .landscapeLeft = true, .landscapeRight = true});
    EXPECT_EQ(Device::WindowShape(), ScreenShape::Landscape);
    EXPECT_EQ(Device::OrientationRevision(), start + 3);

    Device::SetOrientation(ScreenOrientation::Portrait);
    Device::SetOrientation(ScreenOrientation::AutoRotation);
    Device::SetAllowedRotations({.portrait = true});
    EXPECT_EQ(Device::WindowShape(), ScreenShape::Portrait);
    EXPECT_EQ(Device::Orientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Device::Rotations(), AllowedRotations{.portrait = true});

    // Everything allowed: a desktop window cannot turn by itself, so it keeps the forced shape.
    Device::SetOrientation(ScreenOrientation::LandscapeRight);
    Device::SetOrientation(ScreenOrientation::AutoRotation);
    Device::SetAllowedRotations({true, true, true, true});
    EXPECT_EQ(Device::WindowShape(), ScreenShape::Landscape);
    // A forced orientation wins over the allowed rotations.
    Device::SetOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Device::WindowShape(), ScreenShape::Portrait);
}

TEST_F(DeviceTest, MemoryAndShaderLevelHaveDesktopDefaultsUntilTheRendererReports) {
    EXPECT_GT(Device::SystemMemoryMB(), 0);
    EXPECT_EQ(Device::GraphicsMemoryMB(), 1024);
    EXPECT_EQ(Device::GraphicsShaderLevel(), 40);
    Device::SetGraphicsMemoryMB(384);
    Device::SetGraphicsShaderLevel(25);
    EXPECT_EQ(Device::GraphicsMemoryMB(), 384);
    EXPECT_EQ(Device::GraphicsShaderLevel(), 25);
    Device::SetGraphicsMemoryMB(0);  // a driver that reports nothing
    EXPECT_EQ(Device::GraphicsMemoryMB(), 1024);
}

TEST_F(DeviceTest, TheInternetIsReachableUnlessASettingSaysOtherwise) {
    EXPECT_EQ(Device::Reachability(), Engine::InternetReachability::ViaLocalNetwork);
    WriteText(dir / "config/settings.json", R"({"internet_reachable": false})");
    Engine::Settings::Reload();
    EXPECT_EQ(Device::Reachability(), Engine::InternetReachability::NotReachable);
    {
        StorageTest::ScopedEnv online("VOLTRIX_INTERNET_REACHABLE", "1");
        EXPECT_EQ(Device::Reachability(), Engine::InternetReachability::ViaLocalNetwork);
    }
    Device::SetReachability(Engine::InternetReachability::ViaCarrierData);
    EXPECT_EQ(Device::Reachability(), Engine::InternetReachability::ViaCarrierData);
}

TEST_F(DeviceTest, QuitIsARequestTheLoopReads) {
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
}
