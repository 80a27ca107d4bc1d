#pragma once

namespace tavrin {

// Files hold m and m/s, the analysis state km and km/s. Dividing by 1000 (rather than
// multiplying by the inexact 0.001f) gives the float nearest to the file's value, and the
// product rounded back to float gives that value again, so "1500" is read and written back as
// "1500.000000", not "1500.000122".
inline float KmFromM(float metres) { return metres / 1000.0f; }
inline float MFromKm(float km) { return static_cast<float>(static_cast<double>(km) * 1000.0); }

}  // namespace tavrin
