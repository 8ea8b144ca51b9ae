// Who gets in: the bearer token, the Host header, no CORS by default, the
// console's files without a token.
#include <gtest/gtest.h>

#include "console_assets.h"
#include "gateway_server.h"
#include "token.h"

namespace gatewaytest {
namespace {

TEST(GatewaySecurity, ApiRequestsNeedTheBearerToken) {
    GatewayServer server;
    auto bare = server.bareClient();
    std::string const good = "Bearer " + server.token();
    struct Case {
        char const* what;
        httplib::Headers headers;
        int status;
    } const cases[] = {
        {"no header", {}, 401},
        {"wrong token", {{"Authorization", "Bearer test-token-0123456780"}}, 401},
        {"token prefix", {{"Authorization", good.substr(0, good.size() - 1)}}, 401},
        {"other scheme", {{"Authorization", "Basic " + server.token()}}, 401},
        {"right token", {{"Authorization", good}}, 200},
        {"scheme in lower case", {{"Authorization", "bearer " + server.token()}}, 200},
    };
    for (char const* path : {"/Sensors?connected", "/openapi.json"}) {
        for (Case const& c : cases) {
            httplib::Result result = bare->Get(path, c.headers);
            ASSERT_TRUE(result) << c.what;
            EXPECT_EQ(c.status, result->status) << path << ": " << c.what;
            if (c.status == 401) {
                EXPECT_EQ("Bearer", result->get_header_value("WWW-Authenticate"));
                EXPECT_NE(std::string::npos, result->body.find("\"name\":\"UnauthorizedError\""))
                    << result->body;
            }
        }
    }
    // No CORS headers unless origins are configured.
    httplib::Result cors = server.client()->Get("/Sensors", {{"Origin", "http://127.0.0.1:9"}});
    EXPECT_FALSE(cors->has_header("Access-Control-Allow-Origin"));
    // A server with no token refuses everyone rather than everyone's empty token.
    EXPECT_FALSE(sensorctl::gateway::SameToken("", ""));
}

TEST(GatewaySecurity, HostHeaderMustNameTheServer) {
    GatewayServer server;
    auto client = server.client();
    std::string const port = std::to_string(server.port());
    for (std::string const& host : {"127.0.0.1:" + port, "localhost:" + port, "LOCALHOST:" + port}) {
        httplib::Result result = client->Get("/Sensors", {{"Host", host}});
        EXPECT_EQ(200, result->status) << host;
    }
    // A page served from evil.example that rebinds its name to 127.0.0.1
    // sends its own name; another port is another server.
    for (std::string const& host :
         {"evil.example:" + port, std::string("evil.example"), std::string("127.0.0.1"),
          std::string("127.0.0.1:1"), "localhost.evil.example:" + port}) {
        httplib::Result result = client->Get("/Sensors", {{"Host", host}});
        EXPECT_EQ(421, result->status) << host;
        EXPECT_NE(std::string::npos, result->body.find("\"name\":\"HostError\"")) << result->body;
    }
    std::string const noHost = RawExchange(server.port(), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(0u, noHost.find("HTTP/1.1 421")) << noHost;
}

TEST(GatewaySecurity, ConsoleFilesNeedNoToken) {
    GatewayServer server;
    auto bare = server.bareClient();
    sensorctl::gateway::ConsoleAsset const* index = sensorctl::gateway::FindConsoleAsset("index.html");
    ASSERT_NE(nullptr, index);
    std::string const bytes(reinterpret_cast<char const*>(index->bytes), index->size);
    for (char const* path : {"/", "/console/index.html"}) {
        httplib::Result result = bare->Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(200, result->status) << path;
        EXPECT_EQ(bytes, result->body) << path;
        EXPECT_EQ(0u, result->get_header_value("Content-Type").find("text/html")) << path;
    }
    EXPECT_EQ(404, bare->Get("/console/no-such-file.js")->status);
    EXPECT_EQ(404, bare->Get("/console/../openapi.json")->status);
}

} // namespace
} // namespace gatewaytest
