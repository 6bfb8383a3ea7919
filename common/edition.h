#pragma once

// Each edition's GUI library is compiled with VELLORA_EDITION_RU set to 0 or 1;
// this is the one place that reads it.
#ifndef VELLORA_EDITION_RU
#error "VELLORA_EDITION_RU must be defined by the build (0: English, 1: Russian)"
#endif

constexpr bool isRussianEdition = VELLORA_EDITION_RU != 0;
