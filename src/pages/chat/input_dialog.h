// The page's shared input dialog ("Input1"): join a channel or set a topic.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace parlix::pages {

// A prompt, an editable text with suggestions, and the Yes and Cancel buttons. The page fills it
// from i1, i2 and InputSuggestions and reads the text back into i2 as it is edited. It opens
// without blocking (window-modal), so the page's event loop runs on.
class InputDialog : public QDialog {
    Q_OBJECT

public:
    explicit InputDialog(QWidget* parent = nullptr);

    void SetPrompt(const std::u16string& prompt);
    void SetText(const std::u16string& text);
    void SetSuggestions(const std::vector<std::u16string>& suggestions);
    std::u16string Text() const;
    QComboBox* TextBox() const { return m_text; }

signals:
    void TextEdited(const QString& text);

private:
    QLabel* m_prompt;
    QComboBox* m_text;
};

}  // namespace parlix::pages
