// The browser build's files served beside the cloud API: types, caching, precompressed copies,
// and every way of asking for something outside the folder or not a file.

#include "StaticFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvo::server {
namespace {

namespace fs = std::filesystem;

// What the answer sends: its own body or the bytes it shares.
std::string text(const HttpAnswer& a) { return a.shared ? *a.shared : a.body; }

std::string header(const HttpAnswer& a, const std::string& name) {
    for (const auto& [n, v] : a.headers)
        if (n == name) return v;
    return {};
}

class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("tarvo-static-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        site_ = base_ / "site";
        fs::create_directories(site_ / "sub");
        write(site_ / "index.html", "<html>page</html>");
        write(site_ / "index.html.gz", "GZ-PAGE");
        write(site_ / "tarvo.0123456789ab.wasm", "WASM");
        write(site_ / "tarvo.0123456789ab.wasm.br", "BR-WASM");
        write(site_ / "tarvo.0123456789ab.wasm.gz", "GZ-WASM");
        write(site_ / "sub" / "a.js", "js");
        write(site_ / ".hidden", "hidden");
        write(base_ / "secret.txt", "secret");
        fs::create_symlink(base_ / "secret.txt", site_ / "link.txt");
        fs::create_directory_symlink(base_, site_ / "up");
        std::string error;
        files_ = StaticFiles::open(site_, error);
        ASSERT_TRUE(files_) << error;
    }
    void TearDown() override { fs::remove_all(base_); }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    HttpAnswer get(const std::string& path, const std::string& acceptEncoding = "") {
        HttpRequest r;
        r.method = "GET";
        r.path = path;
        if (!acceptEncoding.empty()) r.headers.emplace_back("accept-encoding", acceptEncoding);
        return files_->answer(r);
    }

    fs::path base_, site_;
    std::optional<StaticFiles> files_;
};

TEST_F(StaticFilesTest, ServesFilesWithTheirTypeAndCaching) {
    const HttpAnswer page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(text(page), "<html>page</html>");
    EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(header(page, "Cache-Control"), "no-cache");  // the page names the hashed files: always asked again

    const HttpAnswer wasm = get("/tarvo.0123456789ab.wasm");
    EXPECT_EQ(text(wasm), "WASM");
    EXPECT_EQ(header(wasm, "Content-Type"), "application/wasm");
    EXPECT_EQ(header(wasm, "Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(header(wasm, "Content-Encoding"), "");

    EXPECT_EQ(text(get("/sub/a.js")), "js");
    EXPECT_EQ(header(get("/sub/a.js"), "Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(text(get("/sub/%61.js")), "js");  // an escape that names a plain letter is that letter
}

TEST_F(StaticFilesTest, ServesThePrecompressedCopyTheBrowserTakes) {
    struct Case {
        const char* path;
        const char* accept;
        const char* body;
        const char* encoding;
    } cases[] = {
        {"/tarvo.0123456789ab.wasm", "gzip, deflate, br", "BR-WASM", "br"},
        {"/tarvo.0123456789ab.wasm", "gzip", "GZ-WASM", "gzip"},
        {"/tarvo.0123456789ab.wasm", "br;q=0, gzip;q=0.5", "GZ-WASM", "gzip"},
        {"/tarvo.0123456789ab.wasm", "identity", "WASM", ""},
        {"/", "br, gzip", "GZ-PAGE", "gzip"},          // no .br copy: the .gz one
        {"/sub/a.js", "br, gzip", "js", ""},           // no copy at all: the file
    };
    for (const Case& c : cases) {
        const HttpAnswer a = get(c.path, c.accept);
        EXPECT_EQ(text(a), c.body) << c.path << " with " << c.accept;
        EXPECT_EQ(header(a, "Content-Encoding"), c.encoding) << c.path << " with " << c.accept;
        EXPECT_EQ(header(a, "Vary"), "Accept-Encoding");
    }
    // The copy keeps the type of what it holds.
    EXPECT_EQ(header(get("/tarvo.0123456789ab.wasm", "br"), "Content-Type"), "application/wasm");
}

TEST_F(StaticFilesTest, NothingOutsideTheFolderNorAnythingButAFile) {
    for (const std::string& path : std::initializer_list<std::string>{
             "/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt",
             "/sub/%2e%2e/%2e%2e/secret.txt", "/..%2fsecret.txt", "/%2e%2e%2fsecret.txt", "/sub/..%5c..%5csecret.txt",
             "//etc/passwd", "/%2fetc/passwd", "/etc/passwd", "/" + base_.string() + "/secret.txt",
             "/link.txt", "/up/secret.txt",         // links out of the folder
             "/sub", "/sub/", "/up",                // folders: no listing
             "/.hidden", "/./index.html", "/index.html%00.js", "/%zz", "/%2", "/missing.js",
         }) {
        const HttpAnswer a = get(path);
        EXPECT_EQ(a.status, 404) << path;
        EXPECT_EQ(text(a).find("secret"), std::string::npos) << path;
    }
    HttpRequest post;
    post.method = "POST";
    post.path = "/index.html";
    EXPECT_EQ(files_->answer(post).status, 405);
}

TEST_F(StaticFilesTest, EveryAnswerSharesOneCopyOfAFileUntilItChanges) {
    const HttpAnswer a = get("/tarvo.0123456789ab.wasm"), b = get("/tarvo.0123456789ab.wasm");
    ASSERT_TRUE(a.shared && b.shared);
    EXPECT_EQ(a.shared.get(), b.shared.get());  // many slow readers hold one copy
    write(site_ / "tarvo.0123456789ab.wasm", "WASM, rebuilt");
    fs::last_write_time(site_ / "tarvo.0123456789ab.wasm",
                        fs::last_write_time(site_ / "tarvo.0123456789ab.wasm") + std::chrono::seconds(1));
    EXPECT_EQ(text(get("/tarvo.0123456789ab.wasm")), "WASM, rebuilt");
    EXPECT_EQ(*a.shared, "WASM");  // an answer under way keeps what it sends
}

TEST_F(StaticFilesTest, TheCloudApiKeepsItsPaths) {
    HttpRequest r;
    r.path = "/default/tarvo-get-grade";
    EXPECT_FALSE(StaticFiles::claims(r));
    r.path = "/index.html";
    EXPECT_TRUE(StaticFiles::claims(r));
    std::string error;
    EXPECT_FALSE(StaticFiles::open(base_ / "secret.txt", error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::server
