// The chat page's "AIChat" dialog: the chatbot's service, address, key, model and limits.
#pragma once

#include <QDialog>

#include <string_view>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace parlix::pages {

class ChatbotViewModel;

// Bound both ways to the chatbot's properties: edits go to the view-model at once, and a
// property change from elsewhere (the toggle loading the settings, the service selector) is
// shown. Start runs the view-model's Start. It opens without blocking (window-modal), like the
// page's other dialogs.
class ChatbotDialog : public QDialog {
    Q_OBJECT

public:
    ChatbotDialog(ChatbotViewModel& model, QWidget* parent = nullptr);

    // Fills the fields from the properties and opens the dialog.
    void Open();
    // Shows a changed property of the chatbot (empty: all).
    void Show(std::string_view property);

    QComboBox* ServiceSelector() const { return m_service; }
    QLineEdit* AddressBox() const { return m_address; }
    QLineEdit* KeyBox() const { return m_key; }
    QLineEdit* ModelBox() const { return m_model; }
    QLineEdit* AnswerOnlyBox() const { return m_answerOnly; }
    QSpinBox* PerHourBox() const { return m_perHour; }
    QSpinBox* RequestTimeoutBox() const { return m_requestTimeout; }
    QSpinBox* ConversationBox() const { return m_conversation; }
    QSpinBox* PerNickPerMinuteBox() const { return m_perNickPerMinute; }
    QLineEdit* AnswerPrefixBox() const { return m_answerPrefix; }
    QSpinBox* AnswerLinesBox() const { return m_answerLines; }
    QCheckBox* StreamBox() const { return m_stream; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* TestButton() const { return m_test; }
    QLabel* TestResult() const { return m_testResult; }

private:
    void ShowService();

    ChatbotViewModel& m_viewModel;
    QComboBox* m_service;
    QLineEdit* m_address;
    QLineEdit* m_key;
    QLineEdit* m_model;
    QLineEdit* m_answerOnly;
    QSpinBox* m_perHour;
    QSpinBox* m_requestTimeout;
    QSpinBox* m_conversation;
    QSpinBox* m_perNickPerMinute;
    QLineEdit* m_answerPrefix;
    QSpinBox* m_answerLines;
    QCheckBox* m_stream;
    QPushButton* m_start = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_testResult = nullptr;
};

}  // namespace parlix::pages
