// The program's own light and dark colours for the Fusion style.
#pragma once

#include <QPalette>

namespace parlix::app {

QPalette LightPalette();
QPalette DarkPalette();

// Sets the Fusion style (once) and the palette of the chosen theme on the whole application.
void ApplyApplicationPalette(bool dark);

}  // namespace parlix::app
