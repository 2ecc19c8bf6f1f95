// Builds the search dialog, lists the hits and takes the user to the one chosen.
#include "pages/search/search_dialog.h"

#include "engine/session/chat_page_model.h"
#include "engine/session/session_list.h"
#include "pages/chat/chat_page.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/time_text.h"
#include "settings/time_column.h"
#include "settings/ui_messages.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parlix::pages {

namespace {

// Searches the open sessions for the field's text, lists each hit as a row and shows the chosen
// one in its chat page. A search stores the query and its results and then fills the list from
// them, so a row's number is also the index of its hit. Choosing a row goes back through that
// number to the stored hit, locates its place at that moment and only then asks the page opener
// for the page. A failure on the way ends in the status line.
QString Caption(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

}  // namespace

// The widgets have the dialog as their parent, so Qt deletes them with it and the raw member
// pointers need no cleanup.
SearchDialog::SearchDialog(PageOpener openPage, QWidget* parent) : QDialog(parent), m_openPage(std::move(openPage))
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(Caption(settings::UiMessage::SearchTitle));
    setModal(false);
    resize(820, 480);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("SearchField"));
    m_field->setPlaceholderText(Caption(settings::UiMessage::SearchPlaceholder));
    m_field->setClearButtonEnabled(true);

    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("SearchResults"));
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setHeaderLabels({Caption(settings::UiMessage::SearchWindowColumn),
                                Caption(settings::UiMessage::SearchTimeColumn),
                                Caption(settings::UiMessage::SearchLineColumn)});
    m_results->header()->setStretchLastSection(true);
    m_results->setColumnWidth(0, 200);
    m_results->setColumnWidth(1, 90);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("SearchStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);

    connect(m_field, &QLineEdit::returnPressed, this, &SearchDialog::Search);
    // Activation is a double click or Enter on a row.
    connect(m_results, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ChooseHit(m_results->indexOfTopLevelItem(item)); });
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::Search()
{
    m_query = m_field->text();
    // One pass over every stored line: a fraction of a second for a million lines.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_found = SearchWindows(engine::Sessions(), m_query.toStdString());
    QGuiApplication::restoreOverrideCursor();
    m_results->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(m_found.hits.size()));
    // The times read as the chat view's time column shows them, with the date for hits of
    // earlier days: the stored lines reach back over many.
    const int format = settings::ReadTimeColumn().format;
    for (const SearchHit& hit : m_found.hits) {
        rows.append(new QTreeWidgetItem(QStringList{QString::fromStdU16String(hit.windowName),
                                                    render_qt::FormatTimeOfDayOrDate(hit.time, format),
                                                    QString::fromStdString(hit.text)}));
    }
    m_results->addTopLevelItems(rows);
    m_results->resizeColumnToContents(1);
    if (!rows.isEmpty()) m_results->setCurrentItem(rows.first());
    m_status->setText(m_query.isEmpty() ? QString() : QString::fromStdU16String(SearchStatus(m_found)));
}

bool SearchDialog::ChooseHit(int row)
{
    // Refuses the -1 that indexOfTopLevelItem gives for an item it does not find, and rows past
    // the last hit. The sign is tested first, since -1 cast to size_t would become a huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= m_found.hits.size()) return false;
    HitPlace place = LocateHit(m_found.hits[static_cast<std::size_t>(row)]);
    // The session is dereferenced only when there is no problem text. Otherwise page stays null,
    // and the branch below reports the problem.
    ChatPage* page = place.problem.empty() ? m_openPage(*place.session) : nullptr;
    if (page == nullptr) {
        const std::u16string problem =
            place.problem.empty() ? settings::FormatUiMessage(settings::UiMessage::SearchSessionGone) : place.problem;
        m_status->setText(QString::fromStdU16String(problem));
        return false;
    }
    // Redrawn even when the window is already shown: while paused, its view lacks the newest lines.
    page->Model().SelectWindow(place.windowIndex, true);
    // Both calls act on the view after SelectWindow has switched it to the hit's window, so they
    // have to follow it.
    page->ChatArea()->ShowLine(place.line);
    page->ChatArea()->SetFindMarks(m_query, place.line);
    return true;
}

}  // namespace parlix::pages
