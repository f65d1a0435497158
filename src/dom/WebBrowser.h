#pragma once

#include "Document.h"

#include <QWebEngineView>
#include <functional>

namespace dom {

// The embedded browser of the program's windows: shows a page, reports each navigation before
// it happens and each finished document, and gives the document to the window's code.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    // What the window decides about a navigation, from its address alone: whether to stop it,
    // and the command to carry out. The command runs later, from the event loop, once the
    // engine's callback has returned and no page call is waiting.
    struct Decision {
        bool cancel = false;
        std::function<void()> command;
    };

    explicit WebBrowser(QWidget* parent = nullptr);

    // Shows `target`: a local file path (absolute) or an address such as "about:blank".
    void Navigate(const QString& target);

    // Called before every navigation of the page or its frames, including those Navigate
    // starts (but not for "about:blank", which the engine does not report), with the address
    // as the engine normalised it ("http:/r/save" reads "http://r/save", a bare host gains a
    // "/", the scheme and host are lower-cased) and with braces, blanks and non-ASCII letters
    // unescaped. No page call may be made inside.
    std::function<Decision(const QString& url)> OnBeforeNavigate;
    // Called (from the event loop) when a document has finished loading, with its address.
    std::function<void(const QString& url)> OnDocumentComplete;

    // The page's current document.
    dom::Document Document() const { return document_; }

private:
    bool BeforeNavigate(const QUrl& url);

    dom::Document document_;
};

} // namespace dom
