// Prints the readings Debian's libpinyin data gives each character: one UTF-8 character a line on standard input,
// the character and its toneless readings, tab-separated, a line each on standard output. The contact tests
// compare the abbreviation tables with it from outside.
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <pinyin.h>
}

int main(int argc, char** argv)
{
    const char* dataDir = argc > 1 ? argv[1] : "/usr/lib/x86_64-linux-gnu/libpinyin/data";
    const char* userDir = argc > 2 ? argv[2] : nullptr;
    pinyin_context_t* context = pinyin_init(dataDir, userDir);
    if (!context) {
        std::fprintf(stderr, "libpinyin cannot read %s\n", dataDir);
        return 1;
    }
    pinyin_instance_t* instance = pinyin_alloc_instance(context);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\r\n")] = 0;
        std::string out = line;
        GArray* tokens = g_array_new(FALSE, TRUE, sizeof(phrase_token_t));
        pinyin_lookup_tokens(instance, line, tokens);
        for (guint t = 0; t < tokens->len; ++t) {
            const phrase_token_t token = g_array_index(tokens, phrase_token_t, t);
            guint count = 0;
            pinyin_token_get_n_pronunciation(instance, token, &count);
            for (guint n = 0; n < count; ++n) {
                // A key is 16 bits; libpinyin keeps its layout to itself.
                GArray* keys = g_array_new(FALSE, TRUE, sizeof(guint16));
                pinyin_token_get_nth_pronunciation(instance, token, n, keys);
                for (guint k = 0; k < keys->len; ++k) {
                    gchar* text = nullptr;
                    pinyin_get_pinyin_string(instance, reinterpret_cast<ChewingKey*>(&g_array_index(keys, guint16, k)),
                                             &text);
                    out += '\t';
                    out += text ? text : "";
                    g_free(text);
                }
                g_array_free(keys, TRUE);
            }
        }
        g_array_free(tokens, TRUE);
        std::printf("%s\n", out.c_str());
    }
    pinyin_free_instance(instance);
    pinyin_fini(context);
    return 0;
}
