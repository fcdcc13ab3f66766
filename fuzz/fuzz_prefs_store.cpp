// A damaged preference store: the input is the store file. Opening must keep what still reads, set
// the rest aside and go on; then every value is read and one is written.
#include "fuzz_support.h"

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzz::FreshFolder("data");
    {
        std::ofstream out(folder + "/" + engine::Preferences::StoreFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)engine::Preferences::Open(folder);
    for (const engine::PrefEntry& entry : engine::PlayerPrefs::List()) {
        (void)engine::PlayerPrefs::GetString(entry.key, "");
    }
    (void)engine::ObscuredPrefs::GetInt("OC", 0);
    engine::PlayerPrefs::SetInt("day", 3);
    engine::ObscuredPrefs::SetInt("OC", 900);
    engine::Preferences::Close();
    return 0;
}
