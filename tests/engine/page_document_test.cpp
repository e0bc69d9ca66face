/*
 * Checks the page-preparation helpers with fixed inputs: where preparePage puts the engine's
 * script tag and how it rewrites file names, how rewriteResourceUrls prefixes names in style text,
 * and how a content type is chosen from a file name's extension or from an image's leading bytes.
 */
#include <gtest/gtest.h>

#include "engine/page_document.h"

namespace {

TEST(PageDocument, TheRuntimeScriptGoesFirstIntoTheHead) {
    struct Case {
        const char* html;
        const char* expected;
    };
    const Case cases[] = {
        {"<html><head><script src=\"template-files:app.js\"></script></head></html>",
         "<html><head><S><script src=\"/k/r/template-files:app.js\"></script></head></html>"},
        {"<!DOCTYPE html><HTML><HEAD lang=en><title>t</title>", "<!DOCTYPE html><HTML><HEAD lang=en><S><title>t</title>"},
        {"<!doctype html><p>no head", "<!doctype html><S><p>no head"},
        {"<p>bare", "<S><p>bare"},
    };
    for (const auto& c : cases) {
        std::string expected = c.expected;
        // Each case marks the insertion point with "<S>", which is replaced by the expected tag
        // for script path /k/engine.js and document 7. The same tag goes after an opening head tag
        // of any case, even one with attributes. Without a head it goes after the doctype, and
        // with neither it goes at the very start.
        expected.replace(expected.find("<S>"), 3, "<script src=\"/k/engine.js\" data-document=\"7\"></script>");
        EXPECT_EQ(engine::preparePage(c.html, "/k/r/", "/k/engine.js", 7), expected);
    }
}

TEST(PageDocument, FileNamesBecomeServerPaths) {
    EXPECT_EQ(engine::rewriteResourceUrls("a{background:url(template-files:bg.png)} b{x:url('template-files:c.png')}",
                                          "/s/r/"),
              "a{background:url(/s/r/template-files:bg.png)} b{x:url('/s/r/template-files:c.png')}");
    // Text without any name comes back unchanged.
    EXPECT_EQ(engine::rewriteResourceUrls("no names here", "/s/r/"), "no names here");
}

TEST(PageDocument, ContentTypes) {
    const std::pair<const char*, const char*> files[] = {
        {"template-files:installer.html", "text/html; charset=utf-8"},
        {"template-files:APP.CSS", "text/css; charset=utf-8"},
        {"template-files:app.js", "text/javascript; charset=utf-8"},
        {"template-files:logo.PNG", "image/png"},
        {"template-files:noextension", "application/octet-stream"},
        {"template-files:app.tis", "application/octet-stream"},
    };
    // Extensions match regardless of case, as APP.CSS and logo.PNG show. An unknown extension, or
    // none, gives application/octet-stream.
    for (const auto& [name, type] : files) EXPECT_EQ(engine::contentTypeOfFile(name), type) << name;
    EXPECT_TRUE(engine::namesFiles("text/css; charset=utf-8"));
    EXPECT_FALSE(engine::namesFiles("text/javascript; charset=utf-8"));

    const std::pair<std::string, const char*> images[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), "image/png"},
        {"\xff\xd8\xff\xdb", "image/jpeg"},
        {"GIF89a..", "image/gif"},
        {"BM....", "image/bmp"},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
    };
    for (const auto& [bytes, type] : images) EXPECT_EQ(engine::imageContentType(bytes), type);
    // Empty input, markup, only the first four bytes of the PNG case, and a RIFF header naming
    // WAVE all give no image type.
    for (const std::string& other : {std::string(), std::string("<html>"), std::string("\x89PNG"),
                                      std::string("RIFF\x10\0\0\0WAVE", 12), std::string("MZ\x90")})
        EXPECT_FALSE(engine::imageContentType(other)) << other;
}

}  // namespace
