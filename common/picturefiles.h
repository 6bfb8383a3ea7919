#pragma once

// The pictures that vellora_picturegen draws at build time and the screens
// read at run time, as the programs open them: relative to the working
// folder, which is the program's own folder (the launcher changes into it).
// tools/CMakeLists.txt lists the same files for the build and the install.
namespace picturefiles {

constexpr const char tarnLogo[] = "./bin/tarn.png";
constexpr const char lynLogo[] = "./bin/lyn.png";
constexpr const char pellanPortrait[] = "./bin/pellan.jpg";
constexpr const char orvikPortrait[] = "./bin/orvik.jpg";
/// The image screen's picture until a file is opened.
constexpr const char defaultPicture[] = "./images/tarn_blur.bmp";

} // namespace picturefiles
