#pragma once

#include <QDialog>
#include <QString>

#include <utility>

class QLabel;
class QPlainTextEdit;

namespace utils {

// A text question whose answer may span lines, such as a long connection string: Enter starts a
// new line, so accepting the dialog from the keyboard takes Ctrl+Enter.
class MultilineInputDialog : public QDialog {
    Q_OBJECT

public:
    MultilineInputDialog(QWidget* parent, const QString& title, const QString& label_text,
                         const QString& initial_text);

    QPlainTextEdit& editor() { return *editor_; }
    QString text() const;

    // The typed text and true when accepted; an empty text and false otherwise.
    static std::pair<QString, bool> getText(QWidget* parent, const QString& title, const QString& label_text,
                                            const QString& initial_text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool is_accept_key(const QKeyEvent& event);

    QLabel* label_;
    QPlainTextEdit* editor_;
};

} // namespace utils
