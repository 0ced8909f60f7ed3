#pragma once
// PNG reading and writing for the renderer (stb_image / stb_image_write). The stb code is
// compiled static into one file so other services may embed their own copy of stb.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::ImageFile {

// RGBA8, top row first. False (with `error` set) on a missing or undecodable file.
bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
// Writes RGBA8 rows (top row first) as PNG. False if the file cannot be written.
// The file is replaced atomically; `error`, when given, says why a write failed.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace Engine::ImageFile
