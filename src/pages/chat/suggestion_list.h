// The command suggestions shown over the input line while its text starts with "/".
#pragma once

#include <QListWidget>

#include <string>
#include <vector>

namespace parlix::pages {

// A list that floats above the input line without taking the keyboard focus, so typing goes
// on while it is open. Clicking an entry picks it.
class SuggestionList : public QListWidget {
    Q_OBJECT

public:
    explicit SuggestionList(QWidget* parent = nullptr);

    void SetSuggestions(const std::vector<std::u16string>& suggestions);
    // Opens the list with its bottom edge on top of anchor (a sibling), as wide as it.
    void OpenAbove(const QWidget* anchor);

signals:
    void Picked(const QString& suggestion);
};

}  // namespace parlix::pages
