// The icon, the manifest and the version read back from the built program file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "program_driver.h"

namespace win32_test {
namespace {

#pragma pack(push, 2)
// Packed to 2 bytes as in the resource: an entry takes 14 bytes and the entries start at offset 6.
// Default alignment would make that 16 and 8, and the fields would be read from the wrong places.
struct IconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
// The array of one marks where the entries begin; count says how many there are. Two entries make
// 6 + 2 * 14 = 34 bytes.
struct IconDirectory {
  WORD reserved, type, count;
  IconEntry entries[1];
};
#pragma pack(pop)

class ProgramFile : public testing::Test {
 protected:
  void SetUp() override {
    // Opened as data, so none of the program's code runs in the test process.
    module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot open the program file, error " << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no module to free.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Returns a copy of the resource's bytes, embedded nulls included, or an empty string where it
  // is not found. The locked pointer belongs to the module and needs no release.
  std::string Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return std::string(bytes, SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

TEST_F(ProgramFile, HasTheIconWithA256PngAndA128BitmapOf32Bits) {
  const std::string group = Resource(L"MAINICON", RT_GROUP_ICON);
  ASSERT_GE(group.size(), sizeof(IconDirectory));
  const auto* directory = reinterpret_cast<const IconDirectory*>(group.data());
  ASSERT_EQ(directory->count, 2);
  bool png_256 = false;
  bool bitmap_128 = false;
  for (int i = 0; i < directory->count; ++i) {
    const IconEntry& entry = directory->entries[i];
    const std::string image = Resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(entry.bit_count, 32);
    // The width is a single byte, so 256 is stored as 0. Such an image must begin with the eight
    // bytes of the PNG signature.
    if (entry.width == 0) png_256 = image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    if (entry.width == 128) {
      BITMAPINFOHEADER header{};
      // An icon's bitmap starts directly with its info header, without a file header. Copying it
      // out avoids any demand on the alignment of the string's bytes.
      std::memcpy(&header, image.data(), sizeof(header));
      bitmap_128 = header.biWidth == 128 && header.biBitCount == 32;
    }
  }
  EXPECT_TRUE(png_256);
  EXPECT_TRUE(bitmap_128);
  // Beyond the bytes checked above, the system itself must be able to make an icon from them.
  HICON icon = static_cast<HICON>(LoadImageW(module_, L"MAINICON", IMAGE_ICON, 256, 256, 0));
  EXPECT_NE(icon, nullptr);
  if (icon != nullptr) DestroyIcon(icon);
}

TEST_F(ProgramFile, HasTheManifest) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           "level=\"asInvoker\" uiAccess=\"false\"", "<dpiAwareness", "PerMonitorV2"}) {
    // The parts are searched as plain text, so the order and spacing of the manifest's attributes
    // count as well.
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

TEST_F(ProgramFile, HasTheVersion) {
  const std::wstring path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::string data(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
  auto value = [&](const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    // The strings are filed under language and code page in hexadecimal: 0409 is US English, 04B0
    // is 1200, Unicode.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length))
      return std::wstring();
    return std::wstring(text);
  };
  EXPECT_EQ(value(L"ProductName"), L"Quenlor");
  EXPECT_EQ(value(L"ProductVersion"), L"1.0");
  EXPECT_EQ(value(L"CompanyName"), L"The Quenlor developers");
  EXPECT_NE(value(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The high word holds the major number and the low word the minor, so 1.0 is 0x00010000.
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
}

}  // namespace
}  // namespace win32_test
