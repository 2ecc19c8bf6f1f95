// The Color button's palette: the sixteen colours of the colour code, as text and as background.
#pragma once

#include <QFrame>

namespace parlix::pages {

// A popup with a row of text colours and a row of background colours, each swatch in the
// theme's colour with its number as tooltip. A text colour is picked alone; a background goes
// with the text colour picked last (black until one was), since the code has no background
// without a text colour. The popup closes after a pick.
class ColourPalette : public QFrame {
    Q_OBJECT

public:
    explicit ColourPalette(QWidget* parent = nullptr);

    // Shows the palette below anchor in the theme's colours.
    void OpenBelow(const QWidget* anchor, bool dark);

signals:
    // background is -1 for a text colour alone.
    void Picked(int foreground, int background);

private:
    void Paint(bool dark);

    int m_lastForeground = 1;
};

}  // namespace parlix::pages
