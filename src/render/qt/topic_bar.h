// The topic bar: one display line drawn like a chat line, as tall as its wrapped text.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

namespace parlix::render_qt {

class ChatTextView;

// Shows one paragraph with the chat area's drawing, links and selection, without a scroll bar.
// Its height follows the text wrapped at its width (height-for-width), so layouts give it the
// room a long topic needs.
class TopicBar : public QWidget {
    Q_OBJECT

public:
    explicit TopicBar(QWidget* parent = nullptr);

    // Draws the topic (UTF-8 with formatting codes) as the bar's only paragraph, upright.
    void SetTopic(std::string_view utf8Topic);
    void SetLinkHandler(std::function<void(const QString&)> handler);
    void SetUrlHandler(std::function<void(const QString&)> handler);
    void SetThemeSource(std::function<bool()> isDark);
    void SetLetterSize(int pixels);
    // The drawing inside, for selection and export.
    ChatTextView& View() { return *m_view; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChatTextView* m_view;
};

}  // namespace parlix::render_qt
