// The command suggestions shown over the input line while its text starts with "/".
#include "pages/chat/suggestion_list.h"

#include <algorithm>

namespace parlix::pages {

namespace {

// Shows suggestions in a child widget placed over its siblings and reports a clicked one through
// Picked. SetSuggestions only replaces the rows, so OpenAbove must follow it to fit the height to
// the new count.
constexpr int kMostRowsShown = 10;
constexpr int kWidestList = 320;

}  // namespace

SuggestionList::SuggestionList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("SuggestionList"));
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    hide();
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit Picked(item->text()); });
}

void SuggestionList::SetSuggestions(const std::vector<std::u16string>& suggestions)
{
    clear();
    for (const auto& suggestion : suggestions) addItem(QString::fromStdU16String(suggestion));
}

void SuggestionList::OpenAbove(const QWidget* anchor)
{
    const int rows = std::clamp(count(), 1, kMostRowsShown);
    // An empty list has no row to measure and sizeHintForRow gives -1, so the font height takes
    // over. With 15 rows of 20 pixels and a frame of 1, ten rows show and the height is 202.
    const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height() + 4);
    const int height = rows * rowHeight + 2 * frameWidth();
    const int width = std::min(anchor->width(), kWidestList);
    const QPoint anchorTop = anchor->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(anchorTop.x(), anchorTop.y() - height - 2, width, height);
    show();
    raise();
}

}  // namespace parlix::pages
