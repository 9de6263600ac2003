/*
 * Drives the app's update check against a local HTTP server and fake host services, and checks the
 * one dialog shown for each answer. VersionServer answers inside whatever event loop is running,
 * so the blocking GET can be served on the same thread. QuickHttp and Throwing replace the HTTP
 * client in platform::guiServices(), to shorten the time-out or to raise a chosen error. Each case
 * builds a fresh fakes::Sandbox before App, so dialogs, badges and opened URLs start empty.
 * CheckUpdate reports whether a newer version is out or throws NetworkError, and
 * _mnuCheckUpdate_Action turns either outcome into a dialog; it returns true in every case here.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "platform/gui/HostGuiServices.h"
#include "shell/App.h"
#include "support/Dialogs.h"
#include "support/Fakes.h"

using platform::DialogButton;
using platform::DialogIcon;
using platform::MessageDialog;

namespace {

// A version server on 127.0.0.1. It answers inside whatever event loop is running, which is the
// one the GET waits in.
class VersionServer {
public:
    // Port 0 lets the system pick a free port, which url() reads back.
    VersionServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Drains every pending connection, since one newConnection signal may stand for
            // several.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket is the context object, so the handler is dropped together with the
                // socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request may arrive in several reads, so the pieces are appended to one
                    // buffer, which is shared by all connections.
                    request_ += socket->readAll();
                    // Waits for the blank line that ends the headers, and a GET has nothing after
                    // it. When silent is set, the request is still recorded but never answered,
                    // which lets the client's time-out run.
                    if (!request_.contains("\r\n\r\n") || silent) return;
                    socket->write(response_);
                    // Together with Connection: close, disconnecting marks the end of the response
                    // for the client.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Builds the single fixed reply. Content-Length counts the body's bytes: for example,
    // "1.2.0\n" gives 6.
    void answer(int status, const QByteArray& body) {
        response_ = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\n" +
                    "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    QString url() const {
        // The path is the same one the app requests, so the test can check the GET line against
        // it.
        return QStringLiteral("http://127.0.0.1:%1/auto-update/vantirel/version.txt").arg(server_.serverPort());
    }
    QByteArray request() const { return request_; }
    bool silent = false;

private:
    QTcpServer server_;
    QByteArray response_;
    QByteArray request_;
};

// The host client with a one-second time-out, whatever time-out it is asked for.
class QuickHttp : public platform::HttpClient {
public:
    // The time-outs the app asked for, in call order.
    QList<int> askedTimeouts;
    QString get(const QString& url, int timeoutSeconds) override {
        askedTimeouts.append(timeoutSeconds);
        // Passes 1 instead of the requested value, so a silent server fails after about a second.
        return host.get(url, 1);
    }
    platform::HostHttpClient host;
};

class Throwing : public platform::HttpClient {
public:
    explicit Throwing(platform::NetworkError e) : error(std::move(e)) {}
    // Every call throws a copy of the stored error.
    QString get(const QString&, int) override { throw error; }
    platform::NetworkError error;
};

MessageDialog upToDate() {
    return Dialog(DialogIcon::Note, QStringLiteral("Votre logiciel est à jour"),
                  QStringLiteral("Vous utilisez la dernière version actuellement disponible."), QString(),
                  QStringLiteral("OK"), false);
}

// The dialog expected for a newer version: no icon, the announced text inside the message, and the
// running version 1.1.0 in the explanation.
MessageDialog newer(const QString& answer) {
    return Dialog(DialogIcon::None, QString(),
                  QStringLiteral("Une version plus récente (") + answer + QStringLiteral(") est disponible."),
                  QStringLiteral("Vous utilisez actuellement la version 1.1.0."), QStringLiteral("Visiter le site"),
                  true);
}

MessageDialog failure(const QString& title, const QString& message, const QString& explanation = QString()) {
    return Dialog(DialogIcon::Caution, title, message, explanation, QStringLiteral("OK"), false);
}

// SCOPED_TRACE tags every failure reported inside ExpectDialog with this case's label.
void expectDialog(const MessageDialog& got, const MessageDialog& want, const std::string& context) {
    SCOPED_TRACE(context);
    ExpectDialog(got, want);
}

}  // namespace

TEST(UpdateCheck, AsksTheMakersServerOverHttps) {
    fakes::Sandbox sandbox;
    App app;
    // By default the app asks over HTTPS. Every other test points UpdateUrl at the local server
    // instead.
    EXPECT_EQ(app.UpdateUrl, QStringLiteral("https://update.torvik.fr/auto-update/vantirel/version.txt"));
}

TEST(UpdateCheck, JudgesTheTrimmedBodyAsAVersionNumberByNumber) {
    struct Case {
        int status;
        const char* body;
        const char* announced;  // null: up to date
    } cases[] = {
        {200, "1.1.0", nullptr},
        {200, "1.1", nullptr},
        {200, "1.0.9\n", nullptr},
        {200, "0.9", nullptr},
        {200, "1.1.1", "1.1.1"},
        {200, " 1.2\r\n", "1.2"},
        {200, "\t2\n", "2"},
        {200, "1.1.00", nullptr},   // as text it would sort after 1.1.0
        {200, "1.1.0.0", nullptr},
        {200, "01.1", nullptr},
        {200, "1.0.10", nullptr},
        {200, "1.10", "1.10"},
        {200, "1.1.0.1", "1.1.0.1"},
        {404, "1.2", "1.2"},                // the status is not looked at
        {500, "1.0", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh sandbox per case means dialogs, badges and opened URLs hold only this case's
        // effects.
        fakes::Sandbox sandbox;
        App app;
        VersionServer server;
        server.answer(c.status, QByteArray(c.body));
        app.UpdateUrl = server.url();
        // Cancel is the answer for whichever dialog shows, so the site is never opened, as the
        // last check confirms.
        sandbox.dialogs->answers = {DialogButton::Cancel};
        EXPECT_TRUE(app._mnuCheckUpdate_Action()) << c.body;
        // The space after the path shows that the request line carries the path with no query
        // string.
        EXPECT_TRUE(server.request().startsWith("GET /auto-update/vantirel/version.txt ")) << c.body;
        ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1) << c.body;
        if (c.announced) {
            expectDialog(sandbox.dialogs->dialogs[0], newer(QString::fromUtf8(c.announced)), c.body);
            // A newer version adds one badge call with the text "1".
            EXPECT_EQ(sandbox.desktop->badges, QStringList{QStringLiteral("1")}) << c.body;
        } else {
            expectDialog(sandbox.dialogs->dialogs[0], upToDate(), c.body);
            EXPECT_TRUE(sandbox.desktop->badges.isEmpty()) << c.body;
        }
        EXPECT_TRUE(sandbox.desktop->openedUrls.isEmpty()) << c.body;
    }
}

TEST(UpdateCheck, RefusesAnAnswerThatIsNoVersion) {
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"", "Aucune réponse du serveur"},
        {" \r\n\t", "Aucune réponse du serveur"},
        {"1.1.0-beta1", "Réponse du serveur non reconnue"},
        {"<html><body>Not found</body></html>", "Réponse du serveur non reconnue"},
        // Short texts of a server or a portal, and near-versions.
        {"Not Found", "Réponse du serveur non reconnue"},
        {"Error", "Réponse du serveur non reconnue"},
        {"Maintenant", "Réponse du serveur non reconnue"},
        {"1.1.0a", "Réponse du serveur non reconnue"},
        {"+1.2", "Réponse du serveur non reconnue"},
        {"1..2", "Réponse du serveur non reconnue"},
        {"1.2.", "Réponse du serveur non reconnue"},
        {"v2", "Réponse du serveur non reconnue"},
        {"9999999999", "Réponse du serveur non reconnue"},  // beyond any version number
        {"\u0662.\u0660", "Réponse du serveur non reconnue"},   // Arabic-Indic digits
    };
    // Empty or whitespace-only bodies give the no-answer message. Any other body that is not ASCII
    // digits joined by single dots is unrecognised, and this includes non-ASCII digits.
    for (const Case& c : cases) {
        fakes::Sandbox sandbox;
        App app;
        VersionServer server;
        server.answer(200, QByteArray(c.body));
        app.UpdateUrl = server.url();
        // CheckUpdate itself throws. The menu action below catches the error and shows it.
        EXPECT_THROW(app.CheckUpdate(), platform::NetworkError) << c.body;
        // Clears anything the throwing call recorded, so the count below covers only the menu
        // action's dialog.
        sandbox.dialogs->dialogs.clear();
        EXPECT_TRUE(app._mnuCheckUpdate_Action()) << c.body;
        ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1) << c.body;
        expectDialog(sandbox.dialogs->dialogs[0],
                     failure(QStringLiteral("Erreur 0"), QString::fromUtf8(c.message)), c.body);
        EXPECT_TRUE(sandbox.desktop->badges.isEmpty());
        EXPECT_TRUE(sandbox.desktop->openedUrls.isEmpty());
    }
}

TEST(UpdateCheck, NewerVersionOffersTheSiteAndKeepsTheBadge) {
    fakes::Sandbox sandbox;
    App app;
    VersionServer server;
    server.answer(200, "1.2.0\n");
    app.UpdateUrl = server.url();

    // Action is the site button: answering with it opens the site once.
    sandbox.dialogs->answers = {DialogButton::Action};
    EXPECT_TRUE(app.CheckUpdate());
    EXPECT_EQ(sandbox.desktop->openedUrls, QStringList{QStringLiteral("https://www.torvik.fr")});

    // The badge is up before the dialog shows.
    QStringList badgesWhileShown;
    // onShow runs while the dialog is up, so it captures the badges that had been set at that
    // moment.
    sandbox.dialogs->onShow = [&] { badgesWhileShown = sandbox.desktop->badges; };
    sandbox.dialogs->answers = {DialogButton::Cancel};
    EXPECT_TRUE(app._mnuCheckUpdate_Action());
    // There are two entries, one from the CheckUpdate above and one from this check, and both were
    // set before this dialog showed.
    EXPECT_EQ(badgesWhileShown, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // Cancel opened nothing new.
    EXPECT_EQ(sandbox.desktop->openedUrls.size(), 1);

    server.answer(200, "1.1.0");
    // An up-to-date answer returns false, and the badge list stays at 2, so no badge call was
    // made.
    EXPECT_FALSE(app.CheckUpdate());
    EXPECT_EQ(sandbox.desktop->badges.size(), 2);
}

TEST(UpdateCheck, ErrorDialogExplainsByNumber) {
    const QString connection = QStringLiteral("Erreur de connexion");
    struct Case {
        int code;
        QString title;
        QString explanation;
    } cases[] = {
        {-1003, connection, QStringLiteral("Vérifiez que le serveur est en ligne ou réessayez ultérieurement.")},
        {-1004, connection, QStringLiteral("Essayez de fermer puis rouvrir l'application ou redémarrez l'appareil.")},
        {-1009, connection,
         QStringLiteral("Vérifiez votre connexion filaire ou Wi-Fi\nVérifiez les paramètres de votre pare-feu.")},
        {-1001, QStringLiteral("Erreur -1001"), QString()},
        {-1200, QStringLiteral("Erreur -1200"), QString()},
        {42, QStringLiteral("Erreur 42"), QString()},
    };
    // Only -1003, -1004 and -1009 get the connection title and an explanation. Any other code
    // shows as "Erreur" plus the number, with no explanation. The message is always the error's
    // own text.
    for (const Case& c : cases) {
        fakes::Sandbox sandbox;
        // Replaces the HTTP client so that every GET throws this code with the message "panne".
        platform::guiServices().http = std::make_unique<Throwing>(platform::NetworkError(c.code, QStringLiteral("panne")));
        App app;
        EXPECT_TRUE(app._mnuCheckUpdate_Action());
        ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1);
        expectDialog(sandbox.dialogs->dialogs[0], failure(c.title, QStringLiteral("panne"), c.explanation),
                     std::to_string(c.code));
        EXPECT_TRUE(sandbox.desktop->badges.isEmpty());
    }
}

TEST(UpdateCheck, ClosedPortIsACannotConnectError) {
    fakes::Sandbox sandbox;
    App app;
    QString url;
    {
        // The server is destroyed at the end of this block, so nothing listens on its port when
        // the GET runs.
        VersionServer server;
        url = server.url();
    }
    app.UpdateUrl = url;
    try {
        app.CheckUpdate();
        FAIL() << "a closed port must raise";
    } catch (const platform::NetworkError& e) {
        // A refused connection must surface as -1004, the code the dialog maps to the restart
        // advice.
        EXPECT_EQ(e.code(), -1004);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_TRUE(app._mnuCheckUpdate_Action());
    ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1);
    EXPECT_EQ(sandbox.dialogs->dialogs[0].title, QStringLiteral("Erreur de connexion"));
    EXPECT_EQ(sandbox.dialogs->dialogs[0].explanation,
              QStringLiteral("Essayez de fermer puis rouvrir l'application ou redémarrez l'appareil."));
}

TEST(UpdateCheck, SilentServerTimesOut) {
    fakes::Sandbox sandbox;
    auto quick = std::make_unique<QuickHttp>();
    // The raw pointer lets the test read askedTimeouts after ownership moves into the services.
    QuickHttp* http = quick.get();
    platform::guiServices().http = std::move(quick);
    App app;
    VersionServer server;
    server.silent = true;
    app.UpdateUrl = server.url();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(app._mnuCheckUpdate_Action());
    // The client's one second, a wait that load does not lengthen, then work that takes about a
    // tenth of a second on a loaded machine.
    EXPECT_LT(clock.elapsed(), 5000);
    // The app asked for 10 seconds, and QuickHttp cut that to 1.
    EXPECT_EQ(http->askedTimeouts, QList<int>{10});
    ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1);
    const MessageDialog& shown = sandbox.dialogs->dialogs[0];
    // A time-out shows as code -1001, with a Caution icon and no explanation.
    EXPECT_EQ(shown.title, QStringLiteral("Erreur -1001"));
    EXPECT_EQ(shown.icon, DialogIcon::Caution);
    EXPECT_FALSE(shown.message.isEmpty());
    EXPECT_TRUE(shown.explanation.isEmpty());
    EXPECT_TRUE(sandbox.desktop->badges.isEmpty());
}

// Markup in an answer is never taken as a version, and the refusal is shown as plain text.
TEST(UpdateCheck, MarkupAnswerIsRefusedAsPlainText) {
    fakes::Sandbox sandbox;
    // Real host dialogs replace the recording fake, so that the actual QMessageBox label can be
    // read.
    platform::guiServices().dialogs = std::make_unique<platform::HostDialogs>();
    App app;
    VersionServer server;
    server.answer(200, "<a href=/>");
    app.UpdateUrl = server.url();

    QString shownText;
    Qt::TextFormat format = Qt::AutoText;
    QTimer closer;
    // The timer fires every 10 ms inside the box's modal loop. It does nothing until a box is
    // active, then stops itself, so each box is read and rejected only once.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        closer.stop();
        // qt_msgbox_label is the object name of the label QMessageBox puts its text in.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shownText = label->text();
            format = label->textFormat();
        }
        box->reject();
    });
    closer.start(10);
    EXPECT_TRUE(app._mnuCheckUpdate_Action());
    EXPECT_EQ(shownText, QStringLiteral("Réponse du serveur non reconnue"));
    // PlainText means the label never renders its text as rich text.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(sandbox.desktop->openedUrls.isEmpty());
}
