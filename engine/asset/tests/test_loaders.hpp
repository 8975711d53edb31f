#pragma once

// Loaders for the asset tests. "txt": the bytes as a Text; bytes starting with "bad" fail, and
// bytes starting with "throw" throw.
// "pack": one line per item, "label NAME TEXT" adds the sub-asset "#NAME", "dep PATH" loads PATH.

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "engine/asset/load_context.hpp"

namespace engine::test {

struct Text {
    std::string text;
};

struct Pack {
    std::vector<Handle<Text>> parts;
};

class TextLoader final : public AssetLoader {
public:
    explicit TextLoader(std::vector<std::string> extensions = {"txt"}) : extensions_(std::move(extensions)) {}
    [[nodiscard]] std::vector<std::string> extensions() const override { return extensions_; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, LoadContext& context) const override {
        std::string text(bytes.begin(), bytes.end());
        if (text.starts_with("bad")) {
            return std::unexpected(vosk_core::Error("Bad text"));
        }
        if (text.starts_with("throw")) {
            throw std::runtime_error("Text loader threw");
        }
        context.set_default(Text{std::move(text)});
        return {};
    }

private:
    std::vector<std::string> extensions_;
};

class PackLoader final : public AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"pack"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, LoadContext& context) const override {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        Pack pack;
        std::string word;
        while (in >> word) {
            std::string name;
            in >> name;
            if (word == "label") {
                std::string text;
                in >> text;
                pack.parts.push_back(context.add_labeled(name, Text{text}));
            } else {
                pack.parts.push_back(context.load<Text>(name));
            }
        }
        context.set_default(std::move(pack));
        return {};
    }
};

} // namespace engine::test
