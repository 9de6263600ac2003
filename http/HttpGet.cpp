// The HTTP module: the only code linked with Qt Network, loaded by platform::HostHttpClient.
#include "platform/HttpModule.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
int appleCodeFor(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::HostNotFoundError: return -1003;
    case QNetworkReply::ConnectionRefusedError: return -1004;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return -1001;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: return -1009;
    case QNetworkReply::RemoteHostClosedError: return -1005;
    case QNetworkReply::SslHandshakeFailedError: return -1200;
    default: return -1;
    }
}
}  // namespace

extern "C" Q_DECL_EXPORT void vantirel_http_get(const QString& url, int timeoutSeconds, platform::HttpReply& out) {
    static_assert(std::is_same_v<decltype(&vantirel_http_get), platform::HttpGetFunction>);
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutSeconds * 1000);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    const QByteArray body = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    out = platform::HttpReply();
    if (timedOut) {
        out.failed = true;
        out.errorCode = -1001;
        out.errorText = QStringLiteral("La requête a expiré.");
        return;
    }
    // An HTTP answer of any status carries a body to judge; only transport failures are errors.
    if (!status.isValid() && error != QNetworkReply::NoError) {
        out.failed = true;
        out.errorCode = appleCodeFor(error);
        out.errorText = errorText;
        return;
    }
    out.body = QString::fromUtf8(body);
}
