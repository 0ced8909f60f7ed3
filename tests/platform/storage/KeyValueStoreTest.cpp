/*
 * Tests the settings store against real files in temporary folders: what a save writes, what a new
 * store reads back, and what happens when the file is damaged, unreadable, read-only or cannot be
 * written. Changes live in memory until Save, so tests open another store on the same path to see
 * what reached the disk. Content that was read but not fully understood is kept under a .corrupt
 * name and the store can go on saving; a file that cannot be read, or not kept aside, blocks
 * saving. Injected AtomicFile errors and captured log text cover the failure paths. The last test
 * goes through the static Prefs facade, whose state outlives a test and is put back at the end.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/storage/AtomicFile.h"
#include "StorageTestSupport.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>

using Engine::KeyValueStore;
using Engine::Prefs;
using StorageTest::FileNames;
using StorageTest::LogCapture;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

// Resumes one character after the start of a match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    TempFolder dir;
    // Initialized from dir, so dir must be declared first. This is just a path; no file exists
    // until a test or a store writes one.
    std::filesystem::path file = dir / "prefs.json";
};

}  // namespace

TEST_F(KeyValueStoreTest, ValuesSurviveASaveAndAReload) {
    {
        // The inner scope ends this store before the reload, so the values checked below can come
        // from nowhere but the file.
        KeyValueStore store(file);
        store.SetInt("MusicOn", 0);
        store.SetInt("Low", INT_MIN);
        store.SetInt("High", INT_MAX);
        store.SetString("SelectedSkinIndex", "0,3,1,0,0,0,0,0,0,0");
        // Far below INT_MIN, so it has to travel as text.
        store.SetString("Timer_DAILY_REWARD", "-8585223212160000000");
        store.SetString("Empty", "");
        // Quotes and a newline need escaping in JSON, and the accented letter takes more than one
        // byte.
        store.SetString("Name", "Voitüre \"rapide\"\n");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(reloaded.GetInt("Low"), INT_MIN);
    EXPECT_EQ(reloaded.GetInt("High"), INT_MAX);
    EXPECT_EQ(reloaded.GetString("SelectedSkinIndex"), "0,3,1,0,0,0,0,0,0,0");
    EXPECT_EQ(reloaded.GetString("Timer_DAILY_REWARD", "0"), "-8585223212160000000");
    EXPECT_TRUE(reloaded.HasKey("Empty"));
    // An empty string is a stored value, not a missing one, so the default must not replace it.
    EXPECT_EQ(reloaded.GetString("Empty", "default"), "");
    EXPECT_EQ(reloaded.GetString("Name"), "Voitüre \"rapide\"\n");
    EXPECT_FALSE(reloaded.HasKey("langset"));
    EXPECT_EQ(reloaded.GetInt("langset", 7), 7);
}

TEST_F(KeyValueStoreTest, ChangesStayInMemoryUntilSave) {
    KeyValueStore store(file);
    ASSERT_TRUE(store.Save()) << "nothing to write";
    EXPECT_FALSE(std::filesystem::exists(file));

    store.SetInt("SoundOn", 0);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // A second store sees the file, not the first store's memory, so the key is still missing
    // there.
    EXPECT_FALSE(KeyValueStore(file).HasKey("SoundOn"));

    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(KeyValueStore(file).GetInt("SoundOn", 1), 0);
}

TEST_F(KeyValueStoreTest, TheFileIsPlainJsonWithIntsAsNumbersAndTextsAsStrings) {
    KeyValueStore store(file);
    store.SetInt("ChestStreak", 3);
    store.SetString("BGClipIndexes", "1,0,2");
    ASSERT_TRUE(store.Save());
    auto document = nlohmann::json::parse(ReadText(file));
    // Comparing parsed documents ignores spacing and key order but not types: 3 and "3" would
    // differ.
    EXPECT_EQ(document, nlohmann::json({{"ChestStreak", 3}, {"BGClipIndexes", "1,0,2"}}));
}

TEST_F(KeyValueStoreTest, AValueReadAsTheOtherTypeGivesTheDefault) {
    KeyValueStore store(file);
    store.SetInt("GraphicSetting", 2);
    store.SetString("Timer_DAILY_REWARD", "12345");
    EXPECT_EQ(store.GetString("GraphicSetting", "none"), "none");
    EXPECT_EQ(store.GetInt("Timer_DAILY_REWARD", -1), -1) << "numeric text is still text";
    // HasKey ignores the type, so it can be true while a getter of the other type returns its
    // default.
    EXPECT_TRUE(store.HasKey("GraphicSetting"));

    // A key holds one value of one type. Setting text replaces the number 2, so GetInt falls back
    // to its default afterwards.
    store.SetString("GraphicSetting", "high");
    EXPECT_EQ(store.GetInt("GraphicSetting", -1), -1);
    EXPECT_EQ(store.GetString("GraphicSetting"), "high");
}

TEST_F(KeyValueStoreTest, DeletionsArePersistedBySave) {
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        ASSERT_TRUE(store.Save());
    }
    {
        KeyValueStore store(file);
        store.DeleteKey("a");
        // Deleting an absent key does no harm and does not stop the save.
        store.DeleteKey("never-there");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore afterDelete(file);
    EXPECT_FALSE(afterDelete.HasKey("a"));
    EXPECT_EQ(afterDelete.GetInt("b"), 2);
    // Like a single deletion, this empties memory first; the file follows with the Save below.
    afterDelete.DeleteAll();
    EXPECT_FALSE(afterDelete.HasKey("b"));
    ASSERT_TRUE(afterDelete.Save());
    EXPECT_FALSE(KeyValueStore(file).HasKey("b"));
}

TEST_F(KeyValueStoreTest, AnUnusableFileIsKeptAsideAndTheStoreStartsEmptyAndWorks) {
    // Covers broken syntax, an object cut short, valid JSON whose root is not an object, an empty
    // file and binary data. The last string is given its length of 11 because it starts with a
    // zero byte, where a plain literal would end.
    const std::string cases[] = {
        "not json at all",
        "{\"MusicOn\": 1, \"SoundOn\": ",
        "[1, 2, 3]",
        "\"just a string\"",
        "",
        std::string("\x00\xff\xfe garbage", 11),
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        // A folder for each case, so that the copy gets the plain .corrupt name and not a numbered
        // one left over from the case before.
        TempFolder folder;
        const auto path = folder / "prefs.json";
        WriteText(path, bad);
        LogCapture log;

        KeyValueStore store(path);
        EXPECT_FALSE(store.HasKey("MusicOn"));
        EXPECT_EQ(ReadText(folder / "prefs.json.corrupt"), bad) << "the bad file is kept byte for byte";
        EXPECT_NE(log.text().find("prefs.json.corrupt"), std::string::npos) << log.text();

        // Once the bad file is kept aside, its place is free for a normal save.
        store.SetInt("MusicOn", 0);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(KeyValueStore(path).GetInt("MusicOn", 1), 0);
    }
}

TEST_F(KeyValueStoreTest, ASecondBadFileDoesNotOverwriteTheFirst) {
    WriteText(file, "first bad");
    // A temporary store is enough: loading the damaged file sets it aside, with no save involved.
    KeyValueStore(file).HasKey("x");
    WriteText(file, "second bad");
    KeyValueStore(file).HasKey("x");
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), "first bad");
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.1"), "second bad");
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsLeftExactlyAsItIsAndNeverSavedOver) {
    // make puts something at the path that a store must neither load nor replace.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The oversized case is valid JSON of kMaxFileBytes letters plus 9 bytes around them, so its
    // size alone rules it out.
    const Case cases[] = {
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); }},
        // Would block the start forever if opened without O_NONBLOCK.
        {"a FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        // Would grow memory without bound if read to its end.
        {"a link to /dev/zero", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"larger than the cap",
         [](const auto& p) { WriteText(p, "{\"a\": \"" + std::string(KeyValueStore::kMaxFileBytes, 'x') + "\"}"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder / "prefs.json";
        c.make(path);
        // symlink_status does not follow links, so this records the link itself and would notice
        // if a regular file took its place.
        const auto before = std::filesystem::symlink_status(path).type();
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        KeyValueStore store(path);
        store.SetInt("a", 1);
        EXPECT_FALSE(store.Save());
        // Loading and saving together must stay short, which a read that waits for a writer or
        // runs on without end would not.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(store.GetInt("a"), 1) << "the game plays on with the values in memory";
        EXPECT_FALSE(store.CanWrite());
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        // Rules out a .corrupt copy as well as a temporary file left by the refused save.
        EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"prefs.json"}) << "nothing kept aside";
        EXPECT_NE(log.text().find("cannot be read"), std::string::npos) << log.text();
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeKeptAsideIsNeverWrittenOverThisRun) {
    WriteText(file, "{ damaged");
    LogCapture log;
    // Acts on the next attempt to keep a file aside, so it has to be set before the store meets
    // the damaged file.
    Engine::AtomicFile::FailNextKeepAsideForTests(EXDEV);
    KeyValueStore store(file);
    store.SetInt("MusicOn", 0);
    // Saving now would destroy the one copy of the damaged content, so the store refuses and
    // carries on in memory.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(ReadText(file), "{ damaged");
    EXPECT_NE(log.text().find("could not be kept aside"), std::string::npos) << log.text();

    // On a full disk keeping aside still works: it renames or links, it never copies.
    WriteText(file, R"({"MusicOn": 0, "ratio": 0.5})");
    Engine::AtomicFile::FailNextWritesForTests(5, ENOSPC);
    // The fraction is a type the store does not hold, so the file has to be kept aside even though
    // MusicOn loads.
    KeyValueStore full(file);
    EXPECT_EQ(full.GetInt("MusicOn", 1), 0);
    // The failure count belongs to AtomicFile, not to this store; left set, it could break the
    // writes of later code.
    Engine::AtomicFile::FailNextWritesForTests(0, 0);
    // The plain name is still free, since the failed attempt above left no copy.
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), R"({"MusicOn": 0, "ratio": 0.5})");
}

TEST_F(KeyValueStoreTest, AnUnchangedStoreWritesNothingAndAChangedOneWritesThroughLinksAndNotOverReadOnlyFiles) {
    WriteText(file, "{\n  \"MusicOn\": 1\n}\n");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    {
        KeyValueStore store(file);
        // Setting an equal value does not count as a change, and neither does deleting an absent
        // key, so Save has nothing to write.
        store.SetInt("MusicOn", 1);  // the value it already has
        store.DeleteKey("absent");
        ASSERT_TRUE(store.Save());
    }
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // The inode tells a file that was left alone from one replaced by a new file of the same name.
    EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten";

    // A settings file kept in a dotfiles folder, linked into place.
    const auto dotfiles = dir / "dotfiles/prefs.json";
    WriteText(dotfiles, R"({"MusicOn": 1})");
    const auto linked = dir / "config/prefs.json";
    std::filesystem::create_directories(linked.parent_path());
    std::filesystem::create_symlink(dotfiles, linked);
    {
        KeyValueStore store(linked);
        store.SetInt("MusicOn", 0);
        ASSERT_TRUE(store.Save());
    }
    // Renaming a new file onto the link's own path would replace the link and leave the target
    // with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(linked)) << "the link stays";
    EXPECT_EQ(KeyValueStore(dotfiles).GetInt("MusicOn", 1), 0) << "its target is updated";
    EXPECT_EQ(FileNames(linked.parent_path()), std::vector<std::string>{"prefs.json"});

    // A file the player made read-only is used, and left alone with one warning.
    chmod(file.c_str(), 0444);
    LogCapture log;
    KeyValueStore readOnly(file);
    EXPECT_EQ(readOnly.GetInt("MusicOn"), 1);
    // A real change is needed here: with nothing to write, Save would succeed without touching the
    // file.
    readOnly.SetInt("MusicOn", 0);
    EXPECT_FALSE(readOnly.Save());
    EXPECT_FALSE(readOnly.Save());
    EXPECT_EQ(ReadText(file), "{\n  \"MusicOn\": 1\n}\n");
    // Two refused saves, one warning: a game that saves often does not fill the log.
    EXPECT_EQ(Occurrences(log.text(), "read-only"), 1) << log.text();
}

TEST_F(KeyValueStoreTest, LeftoversOfAWriteCutShortAreRemovedAndOnlyTheNewestTenCopiesKept) {
    WriteText(dir / "prefs.json.tmp.a1B2c3", "half a wri");
    WriteText(dir / "prefs.json.tmp.backup-by-hand", "the player's own");
    WriteText(file, R"({"a": 1})");
    EXPECT_EQ(KeyValueStore(file).GetInt("a"), 1);
    // The temporary name must match more than its prefix: the one ending in a1B2c3 is removed,
    // while the one with a longer, hand-written ending stays.
    EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{"prefs.json", "prefs.json.tmp.backup-by-hand"}));

    // The first bad file becomes .corrupt and number i becomes .corrupt.i, up to 12. Of these 13
    // copies the ten newest stay, 3 to 12.
    for (int i = 0; i < 13; ++i) {
        WriteText(file, "bad " + std::to_string(i));
        KeyValueStore(file).HasKey("x");
    }
    const auto copies = Engine::AtomicFile::KeptAsideCopies(file);
    ASSERT_EQ(copies.size(), 10u);
    // Copies are listed oldest first by number, not by text, which would put .10 ahead of .3.
    EXPECT_EQ(ReadText(copies.front()), "bad 3") << "the oldest are pruned";
    EXPECT_EQ(ReadText(copies.back()), "bad 12");
    EXPECT_EQ(copies.back().filename(), "prefs.json.corrupt.12") << "numbers only grow; none is overwritten";
}

TEST_F(KeyValueStoreTest, EntriesOfOtherTypesAreSkippedAndTheFileCopiedAside) {
    const std::string text = R"({"MusicOn": 0, "ratio": 1.5, "flag": true, "list": [1], "big": 99999999999,
                                 "neg": -3, "langset": "1"})";
    WriteText(file, text);
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(store.GetInt("neg"), -3);
    EXPECT_EQ(store.GetString("langset"), "1");
    // A fraction, a boolean, a list and a number above INT_MAX (2147483647) make up the four
    // entries the log reports.
    for (const char* skipped : {"ratio", "flag", "list", "big"})
        EXPECT_FALSE(store.HasKey(skipped)) << skipped;
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), text);
    // The skipped entries are not in the store, so a later save would lose them; the copy made at
    // load time still has them.
    EXPECT_EQ(ReadText(file), text) << "the original stays until the next save";
    EXPECT_NE(log.text().find("4 entries"), std::string::npos) << log.text();
}

TEST_F(KeyValueStoreTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    const auto blocked = dir / "config";
    // A regular file named config stands in the way, so the folder for prefs.json cannot be
    // created.
    WriteText(blocked, "a file where the folder should be");
    KeyValueStore store(blocked / "prefs.json");
    store.SetInt("OnBoardingCompleted", 1);
    {
        LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_NE(log.text().find("not saved"), std::string::npos);
    }
    EXPECT_TRUE(store.HasUnsavedChanges());

    std::filesystem::remove(blocked);
    // The same store retries with the change it still holds, and creates the folder now that the
    // name is free.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(KeyValueStore(blocked / "prefs.json").GetInt("OnBoardingCompleted"), 1);
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsSavedWithoutFailing) {
    KeyValueStore store(file);
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on such text by default. The
    // save replaces it with U+FFFD, the bytes EF BF BD, so one bad value does not cost the others.
    store.SetString("bad", std::string("ok\xff", 3));
    store.SetInt("good", 5);
    LogCapture log;
    ASSERT_TRUE(store.Save());
    KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.GetString("bad"), "ok\xEF\xBF\xBD");
    EXPECT_EQ(reloaded.GetInt("good"), 5);
    EXPECT_NE(log.text().find("UTF-8"), std::string::npos);
}

TEST(PrefsTest, TheFacadeUsesPrefsJsonInTheConfigFolderAndCanBePointedElsewhere) {
    TempFolder dir;
    // Set before Reset and the first access, so that the facade opens its file in the temporary
    // folder.
    Engine::Paths::SetDataDirOverride(dir.path());
    Prefs::Reset();
    Prefs::SetInt("MusicOn", 0);
    Prefs::SetString("BGClipIndexes", "0,1");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(KeyValueStore(dir / "config/prefs.json").GetInt("MusicOn", 1), 0);

    Prefs::SetInt("unsaved", 1);
    Prefs::Reset();
    EXPECT_FALSE(Prefs::HasKey("unsaved")) << "Reset drops what was never saved";
    // Still there after Reset because it was saved: the facade reads its file again.
    EXPECT_EQ(Prefs::GetString("BGClipIndexes"), "0,1");
    Prefs::DeleteKey("BGClipIndexes");
    EXPECT_FALSE(Prefs::HasKey("BGClipIndexes"));

    Prefs::UseFile(dir / "other/prefs.json");
    // The new path has no file yet, so the default 1 comes back and not the 0 saved in the first
    // file.
    EXPECT_EQ(Prefs::GetInt("MusicOn", 1), 1);
    Prefs::SetInt("x", 1);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("x"));

    // Prefs and Paths keep static state, so both are put back; otherwise later tests would go on
    // using this temporary folder.
    Prefs::Reset();
    Engine::Paths::SetDataDirOverride({});
}
