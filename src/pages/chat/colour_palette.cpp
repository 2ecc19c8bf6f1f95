// The Color button's palette of the sixteen code colours.
#include "pages/chat/colour_palette.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "render/palette.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// Width and height of a swatch in pixels.
constexpr int kSwatchSize = 18;

QString Message(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

}  // namespace

// Qt::Popup makes this a window of its own that also closes on a click outside it, without a pick.
// The swatches get their colours later, in Paint.
ColourPalette::ColourPalette(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ColourPalette"));
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(2);
    // The order matters: the second entry is the one treated as background below.
    const std::pair<settings::UiMessage, const char*> rows[] = {
        {settings::UiMessage::ColourForeground, "Foreground"},
        {settings::UiMessage::ColourBackground, "Background"},
    };
    for (int row = 0; row < 2; ++row) {
        auto* caption = new QLabel(Message(rows[row].first), this);
        caption->setTextFormat(Qt::PlainText);
        // Each entry takes two grid rows: captions go to rows 0 and 2, swatches to rows 1 and 3. A
        // caption spans all swatch columns so that its text does not widen the first one.
        grid->addWidget(caption, row * 2, 0, 1, render::kPaletteSize);
        for (int index = 0; index < render::kPaletteSize; ++index) {
            auto* swatch = new QToolButton(this);
            swatch->setObjectName(QLatin1String(rows[row].second) + QString::number(index));
            swatch->setFixedSize(kSwatchSize, kSwatchSize);
            // More than a hint: Paint reads the colour number back from this text.
            swatch->setToolTip(QString::number(index));
            swatch->setAutoRaise(false);
            const bool background = row == 1;
            connect(swatch, &QToolButton::clicked, this, [this, index, background] {
                // Picking 4 as text emits (4, -1), and picking background 8 next emits (4, 8). The
                // remembered text colour also survives closing the popup.
                if (!background) m_lastForeground = index;
                emit Picked(background ? m_lastForeground : index, background ? index : -1);
                hide();
            });
            grid->addWidget(swatch, row * 2 + 1, index);
        }
    }
}

void ColourPalette::Paint(bool dark)
{
    // Visits every tool button in the frame, so one added for another purpose would be coloured
    // too.
    for (QToolButton* swatch : findChildren<QToolButton*>()) {
        const int index = swatch->toolTip().toInt();
        const render::Colour colour = render::PaletteColour(index, dark);
        swatch->setStyleSheet(QStringLiteral("QToolButton { background-color: rgb(%1,%2,%3); border: 1px solid gray; }")
                                  .arg(colour.r)
                                  .arg(colour.g)
                                  .arg(colour.b));
    }
}

// Paints on each opening, so a theme change since the last one is followed. The size is settled
// before the move, and the position is in screen coordinates because a popup is a top-level
// window.
void ColourPalette::OpenBelow(const QWidget* anchor, bool dark)
{
    Paint(dark);
    adjustSize();
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
}

}  // namespace parlix::pages
