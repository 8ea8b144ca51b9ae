// Who gets in: the bearer token, the Host header, CORS only when configured,
// the console's files without a token, and the token file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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
        {"token and more", {{"Authorization", good + "0"}}, 401},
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
    // A server with no token refuses everyone rather than everyone's empty token.
    EXPECT_FALSE(sensorctl::gateway::SameToken("", ""));
}

TEST(GatewaySecurity, HostHeaderMustNameTheServer) {
    GatewayServer server;
    auto client = server.client();
    std::string const port = std::to_string(server.port());
    for (std::string const host : {"127.0.0.1:" + port, "localhost:" + port, "LOCALHOST:" + port}) {
        httplib::Result result = client->Get("/Sensors", {{"Host", host}});
        EXPECT_EQ(200, result->status) << host;
    }
    // A page served from evil.example that rebinds its name to 127.0.0.1
    // sends its own name; another port is another server.
    for (std::string const host :
         {"evil.example:" + port, std::string("evil.example"), std::string("127.0.0.1"),
          std::string("127.0.0.1:1"), "localhost.evil.example:" + port}) {
        httplib::Result result = client->Get("/Sensors", {{"Host", host}});
        EXPECT_EQ(421, result->status) << host;
        EXPECT_NE(std::string::npos, result->body.find("\"name\":\"HostError\"")) << result->body;
    }
    std::string const noHost = RawExchange(server.port(), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(0u, noHost.find("HTTP/1.1 421")) << noHost;
}

TEST(GatewaySecurity, CorsHeadersOnlyForConfiguredOrigins) {
    {
        GatewayServer server;
        httplib::Result result = server.client()->Get("/Sensors", {{"Origin", "http://127.0.0.1:9"}});
        EXPECT_EQ(200, result->status);
        EXPECT_FALSE(result->has_header("Access-Control-Allow-Origin"));
    }
    auto options = GatewayServer::Defaults();
    options.corsOrigins = {"http://tools.example"};
    GatewayServer server(options);
    auto client = server.client();
    httplib::Result allowed = client->Get("/Sensors", {{"Origin", "http://tools.example"}});
    EXPECT_EQ("http://tools.example", allowed->get_header_value("Access-Control-Allow-Origin"));
    httplib::Result other = client->Get("/Sensors", {{"Origin", "http://else.example"}});
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
    // The preflight carries no token.
    httplib::Result preflight = server.bareClient()->Options(
        "/Sensors", {{"Origin", "http://tools.example"}, {"Access-Control-Request-Method", "PUT"}});
    EXPECT_EQ(204, preflight->status);
    EXPECT_NE(std::string::npos,
              preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"));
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
    for (size_t i = 0; i < sensorctl::gateway::kConsoleAssetCount; ++i) {
        std::string const name = sensorctl::gateway::kConsoleAssets[i].name;
        EXPECT_EQ(200, bare->Get(("/console/" + name).c_str())->status) << name;
    }
    EXPECT_EQ(404, bare->Get("/console/no-such-file.js")->status);
    EXPECT_EQ(404, bare->Get("/console/../openapi.json")->status);
}

TEST(GatewaySecurity, TokenFileIsMadeOwnerOnlyAndThenKept) {
    std::string const path = testing::TempDir() + "gateway-token-" + std::to_string(getpid());
    std::remove(path.c_str());
    std::string made, read, error;
    ASSERT_TRUE(sensorctl::gateway::ReadOrCreateTokenFile(path, &made, &error)) << error;
    EXPECT_EQ(64u, made.size());
    EXPECT_EQ(std::string::npos, made.find_first_not_of("0123456789abcdef"));
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    ASSERT_TRUE(sensorctl::gateway::ReadOrCreateTokenFile(path, &read, &error)) << error;
    EXPECT_EQ(made, read);
    EXPECT_NE(made, sensorctl::gateway::FreshToken());

    std::ofstream(path, std::ios::trunc) << " \n";
    EXPECT_FALSE(sensorctl::gateway::ReadOrCreateTokenFile(path, &read, &error));
    EXPECT_NE(std::string::npos, error.find("no token")) << error;
    std::remove(path.c_str());
}

} // namespace
} // namespace gatewaytest
