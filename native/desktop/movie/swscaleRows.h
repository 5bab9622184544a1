// How libswscale reaches along the rows of the RGBA pictures it writes or reads, for the movie
// decoder (which converts the movie's pictures to RGBA) and the movie tool's writer (which
// converts RGBA frames for the encoder). It converts a row in whole groups of up to 16 pixels: it
// writes or reads past the row's last pixel up to the end of its group, and where the stride
// leaves no room for that it leaves the row's last pixels unconverted. So neither hands it rows of
// their own (width x 4 bytes); each copies through a picture laid out by libav whose rows are a
// stride rounded up to kSwscaleRowAlignment, with libav's padding after the last row.
#pragma once

namespace libav {

// In bytes: 16 RGBA pixels, the widest group libswscale's vector code converts, and libav's widest
// alignment.
constexpr int kSwscaleRowAlignment = 64;

}  // namespace libav
