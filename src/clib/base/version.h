// The library's own version: the numbers that the read-only version
// parameters and information items answer, and the text built from them.
// Every place that reports the version takes it from here.
#pragma once

inline constexpr int VQI_VER_MAJOR = 1;
inline constexpr int VQI_VER_MINOR = 0;
inline constexpr int VQI_VER_BUILD = 0;
inline constexpr int VQI_VER_REVISION = 0;
// Major times 100 plus minor.
inline constexpr int VQI_VER_NUMBER = VQI_VER_MAJOR * 100 + VQI_VER_MINOR;

// "major.minor.build.revision" with a three-digit revision: "1.0.0.000".
const char *vqi_version_text();
