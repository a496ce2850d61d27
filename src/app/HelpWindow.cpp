/*
 * Shows the manual's HTML pages in a browser beside a contents tree and a word search. The
 * constructor builds the widgets, then loadPages reads the pages once into m_pages, and the tree,
 * the search and the test for a missing manual all work from that list, so the loading has to come
 * first. Tree items and search results keep their target as item data, and a click or activation
 * passes it to showTarget, which turns it into a URL for the browser.
 */
#include "app/HelpWindow.h"

#include "app/ManualBrowser.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace sw {

namespace {
    constexpr const char* kIndexPage = "index.html";

    // A file that cannot be opened reads as empty text, which loadPages treats as a page to leave
    // out.
    QString readText(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    // Lets Qt's HTML parser drop the tags and resolve entities, so "Cut &amp; Paste" becomes "Cut
    // & Paste" and a search does not match markup.
    QString plain(const QString& html)
    {
        QTextDocument doc;
        doc.setHtml(html);
        return doc.toPlainText();
    }

    QToolButton* navigationButton(QWidget* parent, const char* name, const QString& text)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    }
} // namespace

// Qt::Window makes this a window of its own although it has a parent; the parent still owns it.
HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_folder(folder)
{
    setObjectName("helpWindow");
    setWindowTitle("Slicewright Help");
    resize(980, 680);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    QToolButton* back = navigationButton(this, "helpBack", "< Back");
    QToolButton* forward = navigationButton(this, "helpForward", "Forward >");
    QToolButton* home = navigationButton(this, "helpHome", "Contents");
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(home);
    bar->addStretch(1);
    column->addLayout(bar);

    auto* split = new QSplitter(this);
    auto* side = new QTabWidget(split);
    side->setObjectName("helpSide");
    m_contents = new QTreeWidget(side);
    m_contents->setObjectName("helpContents");
    m_contents->setHeaderHidden(true);
    side->addTab(m_contents, "Contents");
    auto* searchPage = new QWidget(side);
    auto* searchColumn = new QVBoxLayout(searchPage);
    m_query = new QLineEdit(searchPage);
    m_query->setObjectName("helpSearch");
    m_query->setPlaceholderText("Words to look for");
    m_results = new QListWidget(searchPage);
    m_results->setObjectName("helpResults");
    searchColumn->addWidget(m_query);
    searchColumn->addWidget(m_results, 1);
    side->addTab(searchPage, "Search");
    m_browser = new ManualBrowser(split);
    m_browser->setObjectName("helpBrowser");
    m_browser->setOpenExternalLinks(true);
    split->addWidget(side);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    // The two widths add up to the window's initial 980, and the stretch factor gives extra width
    // to the browser.
    split->setSizes({ 250, 730 });
    column->addWidget(split, 1);

    // There is no history yet; from here on the browser's signals switch the two buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showTarget(kIndexPage); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    // Activation covers the Enter key, and itemClicked below makes a single click enough where the
    // desktop activates on a double click.
    connect(m_contents, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item) { showTarget(item->data(0, Qt::UserRole).toString()); });
    connect(m_contents, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { showTarget(item->data(0, Qt::UserRole).toString()); });
    connect(m_query, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    // The page has to be loaded before find can mark a word in it. Only the first word is looked
    // up, taken from the search line as it reads now, which may have changed since the search ran.
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        showTarget(item->data(Qt::UserRole).toString());
        const QStringList words = m_query->text().split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            m_browser->find(words.first());
    });
    connect(m_results, &QListWidget::itemClicked, m_results, &QListWidget::itemActivated);

    loadPages();
    fillContents();
    // With no pages showTarget returns at once, so this message stays in the browser whatever
    // topic is asked for.
    if (m_pages.empty()) {
        m_browser->setHtml(
            "<h1>The manual is missing</h1><p>Slicewright looks for its manual in "
            "<code>share/slicewright/manual</code> beside its installation, or in "
            "<code>docs/manual</code> of the source tree it was built from. Reinstalling the "
            "package brings it back.</p>");
    }
}

void HelpWindow::loadPages()
{
    // An empty folder name would make QDir mean the current directory, hence the separate test
    // before looking for the index page.
    const QDir dir(m_folder);
    if (m_folder.isEmpty() || !dir.exists(kIndexPage))
        return;
    m_browser->setSearchPaths({ m_folder });
    // The front page lists the pages in the order a reader takes them.
    QStringList files { kIndexPage };
    const QString index = readText(dir.filePath(kIndexPage));
    // Matches only links to a whole page: "keymap.html" is taken, but "keymap.html#midi-templates"
    // is not, since the quote must follow ".html". Addresses with a colon or slash do not match
    // either.
    static const QRegularExpression link(R"re(href="([a-z0-9-]+\.html)")re");
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QString file = it.next().captured(1);
        // A page linked twice keeps its first place, and m_pages holds each file once. Pages
        // linked only from other pages are not loaded.
        if (!files.contains(file))
            files << file;
    }
    // The dot also matches line breaks, so a heading may run over several lines; the lazy group
    // stops at the first closing tag.
    static const QRegularExpression title(
        R"re(<h1[^>]*>(.*?)</h1>)re", QRegularExpression::DotMatchesEverythingOption);
    // A section counts only if id is the first attribute of its h2, because the contents tree
    // needs an anchor to jump to.
    static const QRegularExpression section(
        R"re(<h2 id="([^"]+)"[^>]*>(.*?)</h2>)re", QRegularExpression::DotMatchesEverythingOption);
    for (const QString& file : files) {
        const QString html = readText(dir.filePath(file));
        if (html.isEmpty())
            continue;
        // The file name serves as the title until an h1 is found.
        Page page { file, file, plain(html), {} };
        if (const auto m = title.match(html); m.hasMatch())
            page.title = plain(m.captured(1)).trimmed();
        for (auto it = section.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            page.sections.emplace_back(m.captured(1), plain(m.captured(2)).trimmed());
        }
        m_pages.push_back(std::move(page));
    }
}

void HelpWindow::fillContents()
{
    for (const Page& page : m_pages) {
        // Constructing an item with its parent also inserts it, so the tree owns the pages and
        // each page item its sections.
        auto* item = new QTreeWidgetItem(m_contents, { page.title });
        item->setData(0, Qt::UserRole, page.file);
        for (const auto& [anchor, heading] : page.sections) {
            auto* child = new QTreeWidgetItem(item, { heading });
            child->setData(0, Qt::UserRole, page.file + "#" + anchor);
        }
    }
}

void HelpWindow::showTarget(const QString& target)
{
    if (m_pages.empty())
        return;
    // "keymap.html#sound-banks" splits into the page "keymap.html" and the anchor "sound-banks".
    // Without a "#" the anchor is empty and the page opens at its top; with an empty file part the
    // index page is used.
    const QString file = target.section('#', 0, 0);
    const QString anchor = target.section('#', 1);
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(file.isEmpty() ? kIndexPage : file));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
}

QStringList HelpWindow::search(const QString& query) const
{
    const QStringList words = query.split(' ', Qt::SkipEmptyParts);
    QStringList found;
    // Without this test a blank query would find every page, since all_of is true for an empty
    // list.
    if (words.isEmpty())
        return found;
    for (const Page& page : m_pages) {
        // Every word must occur somewhere in the page, in any order and also inside longer words:
        // "cut bars" finds a page that has "Shortcuts" and "toolbars".
        const bool all = std::all_of(words.begin(), words.end(),
            [&](const QString& w) { return page.text.contains(w, Qt::CaseInsensitive); });
        if (all)
            found << page.file;
    }
    return found;
}

void HelpWindow::runSearch()
{
    m_results->clear();
    for (const QString& file : search(m_query->text())) {
        // The files come from m_pages itself, so the lookup finds its page and the iterator can be
        // used without a test against end.
        const auto page = std::find_if(
            m_pages.begin(), m_pages.end(), [&](const Page& p) { return p.file == file; });
        auto* item = new QListWidgetItem(page->title, m_results);
        item->setData(Qt::UserRole, file);
    }
    // Also shown for a blank query. Without flags the line is greyed and cannot be selected like a
    // result.
    if (m_results->count() == 0)
        (new QListWidgetItem("Nothing found", m_results))->setFlags(Qt::NoItemFlags);
}

} // namespace sw
