#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTreeWidget;

namespace sw {

// The user manual in a window of its own: the page with back, forward and home, the
// contents (each page with its sections) and a search over every page.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    // folder: where the manual's index.html lies; an empty or missing folder shows where the
    // manual should have been.
    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

    // "page.html#anchor", relative to the manual's folder.
    void showTarget(const QString& target);
    // The pages whose text holds every word of the query, as "page.html".
    QStringList search(const QString& query) const;

    QTextBrowser* browser() const { return m_browser; }

private:
    struct Page {
        QString file;
        QString title;
        QString text; // plain text, for the search
        std::vector<std::pair<QString, QString>> sections; // anchor, heading
    };

    void loadPages();
    void fillContents();
    void runSearch();

    QString m_folder;
    std::vector<Page> m_pages;
    QTextBrowser* m_browser = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_query = nullptr;
    QListWidget* m_results = nullptr;
};

} // namespace sw
