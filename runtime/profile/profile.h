// The user's profile: the INI file that lists the installed printers ([Devices]) and names the
// default printer ([windows] device=): GetProfileStringA, and what the runtime and the tests need
// besides it.
#ifndef ZOV_RUNTIME_PROFILE_PROFILE_H
#define ZOV_RUNTIME_PROFILE_PROFILE_H

#include <cstdint>
#include <string>

namespace zovrt {

// GetProfileStringA with its Windows semantics over the user's profile file.
uint32_t GetProfileStringA(const char *section, const char *key, const char *def, char *buf,
                           uint32_t size);

// The profile file in use: $ZOV_PROFILE, else $XDG_CONFIG_HOME/zov/profile.ini, else
// $HOME/.config/zov/profile.ini. Empty when none of these can be formed.
std::string profilePath();

// The device name of the default printer: the text of [windows] device= in front of its first
// comma, without surrounding blanks. Empty when the profile names none.
std::string profileDefaultDevice();

// Forgets the parsed profile, so that the next read parses the file again even when its path,
// modification time and size look unchanged (tests that rewrite a file within one clock tick).
void dropProfileCache();

// Number of times a profile file has been parsed since load (tests and benchmarks check that a
// file is parsed once per change, not once per read).
unsigned long profileParseCount();

}  // namespace zovrt

#endif
