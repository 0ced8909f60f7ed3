/*
 * Forwards each static call to one lazily built KeyValueStore that this unit owns. UseFile and
 * Reset replace or drop that object, so a reference obtained from Store() earlier must not be used
 * after either.
 */
#include "platform/storage/Prefs.h"

#include "platform/storage/Paths.h"

#include <memory>

namespace Engine {
namespace {

std::unique_ptr<KeyValueStore> gStore;

}  // namespace

KeyValueStore& Prefs::Store() {
    // The config folder is resolved only when no store exists; a later data-dir override has no
    // effect here until Reset.
    if (!gStore) gStore = std::make_unique<KeyValueStore>(Paths::ConfigDir() / KeyValueStore::kFileName);
    return *gStore;
}

void Prefs::UseFile(const std::filesystem::path& file) {
    gStore = std::make_unique<KeyValueStore>(file);
}
void Prefs::Reset() {
    gStore.reset();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}
bool Prefs::Save() {
    return Store().Save();
}

}  // namespace Engine
