#include "base/Account.h"
#include "base/Language.h"
#include "data/Marker.h"
#include "data/Patient.h"
#include "data/Record.h"
#include "net/Http.h"
#include "net/ServiceUrl.h"
#include "support/ControllerOutcome.h"
#include "support/ServiceTestEnvironment.h"
#include "support/TestHttpServer.h"
#include "widgets/LoadingWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <functional>

using Call = std::function<void(Controller&)>;
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Controller::Failure)

namespace {

Patient storedPatient()
{
    return Patient(QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")},
                               {QStringLiteral("name"), QStringLiteral("Anna")},
                               {QStringLiteral("gender"), QStringLiteral("FEMALE")},
                               {QStringLiteral("birthDate"), QStringLiteral("1980-05-17")},
                               {QStringLiteral("age"), 44}});
}

// A record whose patient id differs from the patient used elsewhere, so a
// request that takes the wrong id shows.
Record record(const QString& id = QStringLiteral("r1"))
{
    return Record(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("patientId"), QStringLiteral("p9")}});
}

QList<Marker> markers()
{
    return {Marker(QJsonObject{{QStringLiteral("id"), QStringLiteral("m2")}}),
            Marker(QJsonObject{{QStringLiteral("id"), QStringLiteral("m1")}})};
}

QByteArray indented(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

class ControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyOperation_data();
    void everyOperation();
    void needle_data();
    void needle();
    void signInFillsTheAccountAndLeavesTheFormContentType();
    void passwordChangeRenewsTheTokenOfLaterRequests();
    void packedAnswerIsDecodedAndInflated();
    void errorText_data();
    void errorText();
    void failedCallReportsAMessage_data();
    void failedCallReportsAMessage();
    void overlayCoversTheWidgetWhileTheCallRuns();
    void overlayWidgetClosedDuringTheCall();
    void silentServiceDoesNotKeepTheControllerAlive();
    void serviceUrlRule_data();
    void serviceUrlRule();
    void insecureServiceUrlIsRefused();
    void refusedAddressIsShownWithoutItsPassword();
    void untrustedCertificateIsRefused();

private:
    QTranslator m_translator;
};

void ControllerTest::initTestCase()
{
    QVERIFY(loadTranslation(m_translator, QStringLiteral("Translation_en_US.qm")));
}

void ControllerTest::everyOperation_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QByteArray>("delivered");

    const QString bytes = QStringLiteral("onBytes");
    const QString status = QStringLiteral("onSuccess");
    const QByteArray callerJson = "{\"records\": [\"r1\"]}";
    const QJsonObject patientId{{QStringLiteral("patientId"), QStringLiteral("p1")}};
    // Carries a token, which a password change needs; it is the one in use.
    const QByteArray answer = R"({"ok":true,"accessToken":"tok-123"})";

    QTest::newRow("changePassword") << Call([](Controller& c) {
        c.changePassword({{QStringLiteral("oldPassword"), QStringLiteral("old")},
                          {QStringLiteral("newPassword"), QStringLiteral("new")},
                          {QStringLiteral("repeatPassword"), QStringLiteral("new")}});
    }) << QByteArray("POST") << QByteArray("/auth/password")
                                    << indented({{QStringLiteral("oldPassword"), QStringLiteral("old")},
                                                 {QStringLiteral("newPassword"), QStringLiteral("new")},
                                                 {QStringLiteral("repeatPassword"), QStringLiteral("new")}})
                                    << status << QByteArray();
    QTest::newRow("changeLocale") << Call([](Controller& c) { c.changeLocale(QStringLiteral("ru_RU")); })
                                  << QByteArray("PUT") << QByteArray("/auth/locale")
                                  << indented({{QStringLiteral("country"), QStringLiteral("RU")},
                                               {QStringLiteral("locale"), QStringLiteral("ru")}})
                                  << status << QByteArray();
    QTest::newRow("checkUpdates") << Call([](Controller& c) { c.checkUpdates(); }) << QByteArray("GET")
                                  << QByteArray("/auth/updates/?version=2021.3.0") << QByteArray() << bytes << answer;
    QTest::newRow("filterPatients with a search")
        << Call([](Controller& c) {
               c.filterPatients(QStringLiteral("name"), QStringLiteral("desc"), 20, 2, QStringLiteral("notes"),
                                QStringLiteral("Ann"));
           })
        << QByteArray("GET")
        << QByteArray("/patient/filter?sortby=name&direction=desc&size=20&current=2&searchby=notes&needle=QW5u")
        << QByteArray() << bytes << answer;
    QTest::newRow("filterPatients without a search")
        << Call([](Controller& c) {
               c.filterPatients(QStringLiteral("age"), QStringLiteral("asc"), 20, 0, QStringLiteral("name"), {});
           })
        << QByteArray("GET")
        << QByteArray("/patient/filter?sortby=age&direction=asc&size=20&current=0&searchby=name&needle=")
        << QByteArray() << bytes << answer;
    QTest::newRow("createPatient") << Call([](Controller& c) {
        Patient patient;
        patient.setName(QStringLiteral("Boris"));
        c.createPatient(patient);
    }) << QByteArray("POST") << QByteArray("/patient")
                                   << indented({{QStringLiteral("name"), QStringLiteral("Boris")},
                                                {QStringLiteral("birthDate"), QString()},
                                                {QStringLiteral("gender"), QString()},
                                                {QStringLiteral("notes"), QString()},
                                                {QStringLiteral("phone"), QString()}})
                                   << bytes << answer;
    QTest::newRow("editPatient") << Call([](Controller& c) { c.editPatient(storedPatient()); }) << QByteArray("PUT")
                                 << QByteArray("/patient") << storedPatient().toJson() << bytes << answer;
    QTest::newRow("removePatient") << Call([](Controller& c) { c.removePatient(storedPatient()); })
                                   << QByteArray("DELETE") << QByteArray("/patient/p1") << QByteArray() << status
                                   << QByteArray();
    QTest::newRow("getRecords") << Call([](Controller& c) { c.getRecords(storedPatient()); }) << QByteArray("GET")
                                << QByteArray("/record/p1") << QByteArray() << bytes << answer;
    QTest::newRow("deleteRecord uses the record's patient")
        << Call([](Controller& c) { c.deleteRecord(record()); }) << QByteArray("DELETE") << QByteArray("/record/p9/r1")
        << QByteArray() << status << QByteArray();
    QTest::newRow("exportExcel") << Call([](Controller& c) { c.exportExcel(storedPatient()); }) << QByteArray("POST")
                                 << QByteArray("/export/excel") << indented(patientId) << bytes << answer;
    QTest::newRow("connectDevice") << Call([](Controller& c) {
        c.connectDevice(storedPatient(), QStringLiteral("dev-7"));
    }) << QByteArray("POST") << QByteArray("/patient/device")
                                   << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                                                {QStringLiteral("deviceId"), QStringLiteral("dev-7")}})
                                   << status << QByteArray();
    QTest::newRow("toggleDevice") << Call([](Controller& c) { c.toggleDevice(storedPatient()); }) << QByteArray("PUT")
                                  << QByteArray("/patient/device") << indented(patientId) << status << QByteArray();
    QTest::newRow("disconnectDevice") << Call([](Controller& c) { c.disconnectDevice(storedPatient()); })
                                      << QByteArray("DELETE") << QByteArray("/patient/device/p1") << QByteArray()
                                      << status << QByteArray();
    QTest::newRow("sendCommand without a record")
        << Call([](Controller& c) { c.sendCommand(storedPatient(), QStringLiteral("RECORD")); }) << QByteArray("POST")
        << QByteArray("/command")
        << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                     {QStringLiteral("command"), QStringLiteral("RECORD")}})
        << status << QByteArray();
    QTest::newRow("sendCommand with a record") << Call([](Controller& c) {
        const Record chosen = record();
        c.sendCommand(storedPatient(), QStringLiteral("RECIPE"), &chosen);
    }) << QByteArray("POST") << QByteArray("/command")
                                               << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                                                            {QStringLiteral("command"), QStringLiteral("RECIPE")},
                                                            {QStringLiteral("recordId"), QStringLiteral("r1")}})
                                               << status << QByteArray();
    QTest::newRow("deleteCommand") << Call([](Controller& c) { c.deleteCommand(storedPatient()); })
                                   << QByteArray("DELETE") << QByteArray("/command/p1") << QByteArray() << status
                                   << QByteArray();
    QTest::newRow("requestAutospectrum") << Call([](Controller& c) {
        c.requestAutospectrum(storedPatient(), record(), QStringLiteral("dev-7"));
    }) << QByteArray("POST") << QByteArray("/recipe/autospectrum")
                                         << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                                                      {QStringLiteral("recordId"), QStringLiteral("r1")},
                                                      {QStringLiteral("deviceId"), QStringLiteral("dev-7")}})
                                         << bytes << QByteArray(); // not a packed answer: nothing to unpack
    QTest::newRow("analyse") << Call([callerJson](Controller& c) { c.analyse(callerJson); }) << QByteArray("POST")
                             << QByteArray("/analysis") << callerJson << bytes << answer;
    QTest::newRow("summary") << Call([callerJson](Controller& c) { c.summary(callerJson); }) << QByteArray("POST")
                             << QByteArray("/analysis/summary") << callerJson << bytes << answer;
    QTest::newRow("comparative") << Call([callerJson](Controller& c) { c.comparative(callerJson); })
                                 << QByteArray("POST") << QByteArray("/analysis/comparative") << callerJson << bytes
                                 << answer;
    QTest::newRow("diagnosticCategories")
        << Call([](Controller& c) { c.diagnosticCategories(storedPatient()); }) << QByteArray("GET")
        << QByteArray("/category/diagnostic/p1") << QByteArray() << bytes << answer;
    QTest::newRow("correctiveCategories")
        << Call([](Controller& c) { c.correctiveCategories(storedPatient()); }) << QByteArray("GET")
        << QByteArray("/category/corrective/p1") << QByteArray() << bytes << answer;
    QTest::newRow("getRecipe") << Call([](Controller& c) { c.getRecipe(storedPatient(), record()); })
                               << QByteArray("GET") << QByteArray("/recipe/p1/r1") << QByteArray() << bytes << answer;
    const QJsonArray markerIds{QStringLiteral("m2"), QStringLiteral("m1")};
    QTest::newRow("createRecipe") << Call([](Controller& c) {
        c.createRecipe(storedPatient(), record(), markers(), 10, QStringLiteral("dev-7"));
    }) << QByteArray("POST") << QByteArray("/recipe")
                                  << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                                               {QStringLiteral("recordId"), QStringLiteral("r1")},
                                               {QStringLiteral("deviceId"), QStringLiteral("dev-7")},
                                               {QStringLiteral("markers"), markerIds},
                                               {QStringLiteral("duration"), 10},
                                               {QStringLiteral("command"), QString()}})
                                  << bytes << QByteArray(); // not a packed answer: nothing to unpack
    QTest::newRow("updateRecipe") << Call([](Controller& c) {
        c.updateRecipe(storedPatient(), record(), markers(), 5, QStringLiteral("RECIPE"));
    }) << QByteArray("PUT") << QByteArray("/recipe")
                                  << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                                               {QStringLiteral("recordId"), QStringLiteral("r1")},
                                               {QStringLiteral("deviceId"), QString()},
                                               {QStringLiteral("markers"), markerIds},
                                               {QStringLiteral("duration"), 5},
                                               {QStringLiteral("command"), QStringLiteral("RECIPE")}})
                                  << status << QByteArray();
    QTest::newRow("loadQuestionnaire") << Call([](Controller& c) {
        c.loadQuestionnaire(storedPatient(), {record(QStringLiteral("r1")), record(QStringLiteral("r2"))});
    }) << QByteArray("POST") << QByteArray("/patient/questionnaire")
                                       << indented({{QStringLiteral("patientId"), QStringLiteral("p1")},
                                                    {QStringLiteral("records"),
                                                     QJsonArray{QStringLiteral("r1"), QStringLiteral("r2")}}})
                                       << bytes << answer;
    QTest::newRow("saveQuestionnaire") << Call([callerJson](Controller& c) {
        c.saveQuestionnaire(storedPatient(), callerJson);
    }) << QByteArray("PUT") << QByteArray("/patient/questionnaire/p1")
                                       << callerJson << status << QByteArray();
}

void ControllerTest::everyOperation()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(QByteArray, delivered);

    TestHttpServer server;
    server.enqueue(ScriptedResponse::json(200, R"({"ok":true,"accessToken":"tok-123"})"));
    ServiceTestEnvironment environment(server.baseUrlText());

    auto* controller = new Controller;
    ControllerOutcome outcomeLog(controller);
    call(*controller);
    QTRY_VERIFY(outcomeLog.controllerGone());

    QCOMPARE(outcomeLog.signalNames, QStringList{outcome});
    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest request = server.requests().at(0);
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    QCOMPARE(request.body, body);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(request.header("Accept-Language"), QByteArray("ru-RU"));
    QCOMPARE(request.header("Accept-Charset"), QByteArray("utf-8"));
    QCOMPARE(request.header("Content-Type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    QCOMPARE(outcomeLog.bytes, delivered);
}

void ControllerTest::needle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("Ann") << QStringLiteral("Ann") << QStringLiteral("QW5u");
    QTest::newRow("padding becomes dashes") << QStringLiteral("Anna") << QStringLiteral("QW5uYQ--");
    QTest::newRow("Cyrillic as UTF-8") << QStringLiteral("Иван") << QStringLiteral("0JjQstCw0L0-");
    QTest::newRow("characters 62 and 63") << QStringLiteral("?>?") << QStringLiteral("Pz4_");
    QTest::newRow("character 62") << QStringLiteral("~~~") << QStringLiteral("fn5.");
}

void ControllerTest::needle()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QCOMPARE(Controller::needle(text), needle);
}

void ControllerTest::signInFillsTheAccountAndLeavesTheFormContentType()
{
    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText());
    Account::instance().fromJson({});
    server.enqueue(ScriptedResponse::json(200, ServiceTestEnvironment::signInAnswer("fresh-token")));
    server.enqueue(ScriptedResponse::json(200, "[]"));

    QWidget screen;
    auto* login = new Controller(&screen);
    ControllerOutcome signedIn(login);
    login->login({{QStringLiteral("username"), QStringLiteral("demo")},
                  {QStringLiteral("password"), QStringLiteral("p&ss word")}});
    // The sign-in dialog shows no overlay of the controller's.
    QVERIFY(!screen.findChild<LoadingWindow*>());
    QTRY_VERIFY(signedIn.controllerGone());
    QCOMPARE(signedIn.signalNames, QStringList{QStringLiteral("onSuccess")});
    QCOMPARE(Account::instance().authorization(), QByteArray("Bearer fresh-token"));
    QCOMPARE(Account::instance().acceptLanguage(), QByteArray("ru-RU"));

    const RecordedRequest form = server.requests().value(0);
    QCOMPARE(form.method, QByteArray("POST"));
    QCOMPARE(form.target, QByteArray("/auth/login"));
    QCOMPARE(form.body, QByteArray("password=p%26ss%20word&username=demo&"));
    QVERIFY(!form.hasHeader("Authorization"));

    auto* later = new Controller;
    ControllerOutcome listed(later);
    later->getRecords(storedPatient());
    QTRY_VERIFY(listed.controllerGone());
    const RecordedRequest get = server.requests().value(1);
    QCOMPARE(get.header("Authorization"), QByteArray("Bearer fresh-token"));
    QCOMPARE(get.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

void ControllerTest::passwordChangeRenewsTheTokenOfLaterRequests()
{
    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText());
    server.enqueue(ScriptedResponse::json(200, R"({"accessToken":"renewed"})"));
    server.enqueue(ScriptedResponse::json(200, "[]"));

    auto* change = new Controller;
    ControllerOutcome changed(change);
    change->changePassword({{QStringLiteral("oldPassword"), QStringLiteral("a")}});
    QTRY_VERIFY(changed.controllerGone());
    QCOMPARE(changed.signalNames, QStringList{QStringLiteral("onSuccess")});

    auto* later = new Controller;
    ControllerOutcome listed(later);
    later->getRecords(storedPatient());
    QTRY_VERIFY(listed.controllerGone());
    QCOMPARE(server.requests().value(0).header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(server.requests().value(1).header("Authorization"), QByteArray("Bearer renewed"));
}

void ControllerTest::packedAnswerIsDecodedAndInflated()
{
    const QByteArray json = R"(["AAEC","/w=="])";
    // gzip of the JSON above, as the service packs it.
    const QByteArray gzip =
        QByteArray::fromHex("1f8b08000000000000038b567274747556d251d22fb7b5558a0500820495c90f000000");
    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText());
    server.enqueue(ScriptedResponse::json(200, gzip.toBase64()));

    auto* controller = new Controller;
    ControllerOutcome outcome(controller);
    controller->createRecipe(storedPatient(), record(), markers(), 1, QStringLiteral("dev"));
    QTRY_VERIFY(outcome.controllerGone());
    QCOMPARE(outcome.signalNames, QStringList{QStringLiteral("onBytes")});
    QCOMPARE(outcome.bytes, json);
}

void ControllerTest::errorText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Controller::Failure>("failure");
    QTest::addColumn<QString>("text");

    const Controller::Failure http400{400, QNetworkReply::ProtocolInvalidOperationError};
    QTest::newRow("message") << QByteArray(R"({"message":"Wrong password"})") << http400
                             << QStringLiteral("Wrong password");
    QTest::newRow("errors, one line each")
        << QByteArray(R"({"errors":[{"name":"is required"},{"phone":"is invalid"}]})") << http400
        << QStringLiteral("name is required\r\nphone is invalid\r\n");
    QTest::newRow("message wins over errors")
        << QByteArray(R"({"message":"Invalid data","errors":[{"name":"is required"}]})") << http400
        << QStringLiteral("Invalid data");
    QTest::newRow("null message falls back to errors")
        << QByteArray(R"({"message":null,"errors":[{"name":"is required"}]})") << http400
        << QStringLiteral("name is required\r\n");
    QTest::newRow("first member in key order")
        << QByteArray(R"({"errors":[{"phone":"is invalid","birthDate":"is in the future"}]})") << http400
        << QStringLiteral("birthDate is in the future\r\n");
    QTest::newRow("odd errors entries are skipped") << QByteArray(R"({"errors":[{},7,{"name":"is required"}]})")
                                                    << http400 << QStringLiteral("name is required\r\n");
    QTest::newRow("empty body, no answer")
        << QByteArray() << Controller::Failure{0, QNetworkReply::ConnectionRefusedError}
        << QStringLiteral("The service can't be reached. Check the Internet connection and try again.");
    QTest::newRow("time-out") << QByteArray() << Controller::Failure{0, QNetworkReply::TimeoutError}
                              << QStringLiteral("The service did not answer in time. Please try again later.");
    QTest::newRow("HTML error page")
        << QByteArray("<html><body>Bad gateway</body></html>")
        << Controller::Failure{502, QNetworkReply::UnknownServerError}
        << QStringLiteral("The service could not complete the request (HTTP status 502). Please try again later.");
    QTest::newRow("empty message text")
        << QByteArray(R"({"message":""})") << Controller::Failure{500, QNetworkReply::InternalServerError}
        << QStringLiteral("The service could not complete the request (HTTP status 500). Please try again later.");
    QTest::newRow("TLS failure") << QByteArray() << Controller::Failure{0, QNetworkReply::SslHandshakeFailedError}
                                 << QStringLiteral("A secure connection to the service could not be established. "
                                                   "Check the computer's date and time, or ask your administrator.");
}

void ControllerTest::errorText()
{
    QFETCH(QByteArray, body);
    QFETCH(Controller::Failure, failure);
    QFETCH(QString, text);
    QCOMPARE(Controller::errorText(body, failure), text);
}

void ControllerTest::failedCallReportsAMessage_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<QString>("message");

    QTest::newRow("401 with a message") << ScriptedResponse::json(401, R"({"message":"Token expired"})")
                                        << QStringLiteral("Token expired");
    QTest::newRow("422 with errors") << ScriptedResponse::json(422, R"({"errors":[{"name":"is required"}]})")
                                     << QStringLiteral("name is required\r\n");
    QTest::newRow("500 with an HTML page")
        << ScriptedResponse{500, {}, {{"Content-Type", "text/html"}}, "<html>Internal error</html>"}
        << QStringLiteral("The service could not complete the request (HTTP status 500). Please try again later.");
    // Below 400 the toolkit raises no error; the caller still hears of it.
    QTest::newRow("300 without an error")
        << ScriptedResponse::json(300, "{}")
        << QStringLiteral("The service could not complete the request (HTTP status 300). Please try again later.");
    ScriptedResponse silent;
    silent.neverAnswer = true;
    QTest::newRow("silent service") << silent
                                    << QStringLiteral("The service did not answer in time. Please try again later.");
}

void ControllerTest::failedCallReportsAMessage()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(QString, message);

    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText(), 1000);
    server.setHandler([response](const RecordedRequest&) { return response; });

    QWidget screen;
    auto* controller = new Controller(&screen);
    ControllerOutcome outcome(controller);
    controller->getRecords(storedPatient());
    QVERIFY(screen.findChild<LoadingWindow*>());
    QTRY_VERIFY(outcome.controllerGone());
    QCOMPARE(outcome.signalNames, QStringList{QStringLiteral("onError")});
    QCOMPARE(outcome.message, message);
    QVERIFY(!screen.findChild<LoadingWindow*>());
}

void ControllerTest::overlayCoversTheWidgetWhileTheCallRuns()
{
    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText());
    ScriptedResponse slow = ScriptedResponse::json(200, "[]");
    slow.delayBeforeHeadersMs = 200;
    server.enqueue(slow);
    server.enqueue(slow);

    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    auto* first = new Controller(&screen);
    auto* second = new Controller(&screen);
    ControllerOutcome firstOutcome(first);
    ControllerOutcome secondOutcome(second);
    first->getRecords(storedPatient());
    second->diagnosticCategories(storedPatient());

    // Two calls over one screen show two overlays, each removed by its call.
    QCOMPARE(screen.findChildren<LoadingWindow*>().size(), 2);
    QVERIFY(screen.findChild<LoadingWindow*>()->isVisible());
    QTRY_VERIFY(firstOutcome.controllerGone() && secondOutcome.controllerGone());
    QCOMPARE(screen.findChildren<LoadingWindow*>().size(), 0);
}

void ControllerTest::overlayWidgetClosedDuringTheCall()
{
    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText());
    ScriptedResponse slow = ScriptedResponse::json(200, "[]");
    slow.delayBeforeHeadersMs = 200;
    server.enqueue(slow);

    auto* screen = new QWidget;
    auto* controller = new Controller(screen);
    ControllerOutcome outcome(controller);
    controller->getRecords(storedPatient());
    QVERIFY(screen->findChild<LoadingWindow*>());
    delete screen; // takes its overlay with it

    QTRY_VERIFY(outcome.controllerGone());
    QCOMPARE(outcome.signalNames, QStringList{QStringLiteral("onBytes")});
}

void ControllerTest::silentServiceDoesNotKeepTheControllerAlive()
{
    TestHttpServer server;
    ServiceTestEnvironment environment(server.baseUrlText(), 200);
    ScriptedResponse silent;
    silent.neverAnswer = true;
    server.setHandler([silent](const RecordedRequest&) { return silent; });

    QWidget screen;
    QList<ControllerOutcome*> outcomes;
    // Every kind of call, including the upload, ends on its own.
    auto* upload = new Controller(&screen);
    outcomes << new ControllerOutcome(upload);
    upload->uploadRecord(storedPatient(), QByteArray(100, 'x'), QString());
    auto* plain = new Controller(&screen);
    outcomes << new ControllerOutcome(plain);
    plain->removePatient(storedPatient());

    for (ControllerOutcome* outcome : qAsConst(outcomes)) {
        QTRY_VERIFY(outcome->controllerGone());
        QCOMPARE(outcome->signalNames, QStringList{QStringLiteral("onError")});
        QCOMPARE(outcome->message, QStringLiteral("The service did not answer in time. Please try again later."));
    }
    qDeleteAll(outcomes);
    QVERIFY(!screen.findChild<LoadingWindow*>());
}

void ControllerTest::serviceUrlRule_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("https anywhere") << QStringLiteral("https://api.example.org") << true;
    QTest::newRow("http to localhost") << QStringLiteral("http://localhost:8080") << true;
    QTest::newRow("http to 127.0.0.1") << QStringLiteral("http://127.0.0.1:5000") << true;
    QTest::newRow("http to 127.1.2.3") << QStringLiteral("http://127.1.2.3") << true;
    QTest::newRow("http to ::1") << QStringLiteral("http://[::1]:5000") << true;
    QTest::newRow("http elsewhere") << QStringLiteral("http://api.example.org") << false;
    QTest::newRow("http to a LAN address") << QStringLiteral("http://192.168.1.10") << false;
    QTest::newRow("http to a name that starts like localhost")
        << QStringLiteral("http://localhost.example.org") << false;
    QTest::newRow("http to 128.0.0.1") << QStringLiteral("http://128.0.0.1") << false;
    QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1") << false;
    QTest::newRow("no host") << QStringLiteral("https://") << false;
}

void ControllerTest::serviceUrlRule()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(ServiceUrl::isAllowed(QUrl(url)), allowed);
}

void ControllerTest::insecureServiceUrlIsRefused()
{
    qputenv(ServiceUrl::environmentVariable, "http://insecure.example.org/");
    auto restore = qScopeGuard([] { qunsetenv(ServiceUrl::environmentVariable); });
    QCOMPARE(ServiceUrl::base(), QStringLiteral("http://insecure.example.org"));

    // The reason goes to the log once, however many calls are refused.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("insecure\\.example\\.org.*refused")));
    QWidget screen;
    for (int call = 0; call < 3; ++call) {
        auto* controller = new Controller(&screen);
        ControllerOutcome outcome(controller);
        if (call == 0)
            controller->login({{QStringLiteral("username"), QStringLiteral("demo")}});
        else if (call == 1)
            controller->uploadRecord(storedPatient(), "RIFF", QString());
        else
            controller->getRecords(storedPatient());
        QVERIFY(!screen.findChild<LoadingWindow*>());
        QTRY_VERIFY(outcome.controllerGone());
        QCOMPARE(outcome.signalNames, QStringList{QStringLiteral("onError")});
        QCOMPARE(outcome.message, QStringLiteral("The service address http://insecure.example.org is not secure, so "
                                                 "the program does not connect to it. Ask your administrator for the "
                                                 "right address."));
    }
}

void ControllerTest::refusedAddressIsShownWithoutItsPassword()
{
    qputenv(ServiceUrl::environmentVariable, "http://admin:hunter2@insecure.example.net");
    auto restore = qScopeGuard([] { qunsetenv(ServiceUrl::environmentVariable); });
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^The service address \"http://insecure\\.example\\.net\"")));

    auto* controller = new Controller;
    ControllerOutcome outcome(controller);
    controller->checkUpdates();
    QTRY_VERIFY(outcome.controllerGone());
    QVERIFY(outcome.message.contains(QLatin1String("http://insecure.example.net")));
    QVERIFY(!outcome.message.contains(QLatin1String("hunter2")));
}

void ControllerTest::untrustedCertificateIsRefused()
{
    if (!TestHttpServer::tlsUnavailableReason().isEmpty())
        QSKIP(qPrintable(TestHttpServer::tlsUnavailableReason()));
    TestHttpServer server(TestHttpServer::Transport::Tls);
    ServiceTestEnvironment environment(server.baseUrlText());

    auto* controller = new Controller;
    ControllerOutcome outcome(controller);
    controller->editPatient(storedPatient());
    QTRY_VERIFY(outcome.controllerGone());

    QCOMPARE(outcome.signalNames, QStringList{QStringLiteral("onError")});
    QCOMPARE(outcome.message, QStringLiteral("A secure connection to the service could not be established. Check the "
                                             "computer's date and time, or ask your administrator."));
    QVERIFY(server.connectionCount() >= 1);
    QCOMPARE(server.requests().size(), 0);
    QVERIFY(server.decryptedBytesReceived().isEmpty());
}

QTEST_MAIN(ControllerTest)
#include "tst_controller.moc"
