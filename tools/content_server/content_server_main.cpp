// The content tool: "build" packs a source folder into one package below
// "<root>/hotfix_kvo/<version>/BuildinFiles" (bundles, manifest with sizes and SHA-256/MD5, its hash
// and the version file); "serve" serves a root folder over HTTP on loopback, read-only, refusing
// paths that leave it. Used to give the launcher demo and manual tests real content.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/assets/bundle_format.h"
#include "platform/assets/content_builder.h"
#include "platform/assets/scramble_settings.h"

namespace fs = std::filesystem;
namespace assets = platform::assets;

namespace {

// A signal handler gets no argument but the signal number, so the server is reached through this
// pointer. While it is null, Stop does nothing.
httplib::Server* running = nullptr;

void Stop(int) {
  if (running != nullptr) running->stop();
}

// A request path may only name a file below the root: no "..", no backslash, no empty step.
bool SafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  std::stringstream ss(path);
  std::string step;
  // "a/../b" fails at its second step and "a//b" at the empty one. getline yields no empty step
  // after a final slash, so "a/" passes here and is left to the file check in Serve.
  while (std::getline(ss, step, '/')) {
    if (step.empty() || step == "." || step == "..") return false;
  }
  return true;
}

// Returns the exit code: 2 for a bad argument, 1 when packing fails, 0 on success.
int Build(const std::string& source, const std::string& root, const std::string& package,
          const std::string& version, const std::string& encryption) {
  assets::ContentBuildOptions o{package, version, assets::EBundleEncryption::Stream};
  if (!assets::ParseEncryption(encryption, o.encryption)) {
    std::cerr << "content_server: unknown encryption \"" << encryption << "\" (none, offset, stream)\n";
    return 2;
  }
  // Must come before the output path is put together, because the version becomes a folder name in
  // it.
  if (!assets::IsSafeVersion(version) || !assets::IsSafeFileName(package)) {
    std::cerr << "content_server: bad package name or version\n";
    return 2;
  }
  // The package name is not part of this path, so packages built with the same version share one
  // folder.
  fs::path out = fs::path(root) / "hotfix_kvo" / version / "BuildinFiles";
  assets::PackageManifest m;
  std::string error;
  if (!assets::BuildPackageFolder(source, out.string(), o, m, error)) {
    std::cerr << "content_server: " << error << "\n";
    return 1;
  }
  std::cout << "built " << package << " " << version << ": " << m.bundles.size() << " bundles, "
            << m.assets.size() << " assets in " << out.string() << "\n";
  return 0;
}

int Serve(const std::string& root, const std::string& host, int port) {
  if (!fs::is_directory(root)) {
    std::cerr << "content_server: not a folder: " << root << "\n";
    return 1;
  }
  httplib::Server server;
  // The group captures everything after the leading slash: "/a/b.bin" gives "a/b.bin", and "/"
  // gives an empty path, which is refused.
  server.Get(R"(/(.*))", [root](const httplib::Request& req, httplib::Response& res) {
    std::string path = req.matches[1];
    fs::path file = fs::path(root) / path;
    std::ifstream in(file, std::ios::binary);
    // A refused path, a folder and an unreadable file all get the same 404.
    if (!SafeRelativePath(path) || !fs::is_regular_file(file) || !in) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::stringstream ss;
    // Reads the whole file into memory for each request. An empty file sets the stream's fail bit,
    // but str() is still empty and the answer is a normal empty body.
    ss << in.rdbuf();
    res.set_content(ss.str(), "application/octet-stream");
  });
  // Set before the handlers are installed, so a signal finds the server.
  running = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  // bind_to_any_port returns the chosen port or -1, while bind_to_port returns only a bool;
  // mapping that to the port or -1 lets one check cover both.
  int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    std::cerr << "content_server: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  // Printed after binding, so port 0 shows up as the real port. endl flushes the line before the
  // next call blocks until Stop.
  std::cout << "serving " << root << " on http://" << host << ":" << bound << "/" << std::endl;
  server.listen_after_bind();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Content builder and server for the resource packages"};
  app.require_subcommand(1);
  std::uint64_t offset = assets::BundleScrambleSettings::FileOffset();
  // An int, so that a number such as 300 reaches the range check and is rejected; it is narrowed
  // to one byte only after parsing.
  int key = assets::BundleScrambleSettings::XorKey();
  // This option and the key belong to the program, not to a subcommand, so they go before "build"
  // or "serve" on the command line.
  app.add_option("--file-offset", offset, "bytes in front of an offset bundle")->capture_default_str();
  app.add_option("--xor-key", key, "one-byte key of stream bundles")
      ->check(CLI::Range(0, 255))
      ->capture_default_str();

  std::string source, root = "content", package, version, encryption = "stream", host = "127.0.0.1";
  int port = 8080;
  auto* build = app.add_subcommand("build", "pack a folder into a package");
  build->add_option("--source", source, "folder to pack")->required();
  build->add_option("--root", root, "content root")->capture_default_str();
  build->add_option("--package", package, "package name")->required();
  build->add_option("--version", version, "resource version")->required();
  build->add_option("--encryption", encryption, "none, offset or stream")->capture_default_str();
  auto* serve = app.add_subcommand("serve", "serve a content root over HTTP");
  serve->add_option("--root", root, "content root")->capture_default_str();
  serve->add_option("--host", host, "address to listen on")->capture_default_str();
  serve->add_option("--port", port, "port (0 picks a free one)")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  assets::BundleScrambleSettings::SetFileOffset(offset);
  assets::BundleScrambleSettings::SetXorKey(static_cast<std::uint8_t>(key));
  // Exactly one subcommand is required, so if it isn't "build" it is "serve".
  if (build->parsed()) return Build(source, root, package, version, encryption);
  return Serve(root, host, port);
}
