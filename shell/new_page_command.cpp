// Ctrl+N: a clear page of the size asked, after the current one.
#include <memory>
#include <string>

#include "device/console.h"
#include "shell/image_size.h"
#include "shell/page_commands.h"
#include "shell/page_list.h"
#include "shell/text_screen.h"

namespace {
constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr const char* REFUSAL = "ERROR - Image NOT made!";
}  // namespace

int16_t show_no_more_pages() {
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    show_failure_and_wait("ERROR - No more images!",
                          ("At most " + std::to_string(PageList::MOST_PAGES) + " images are open at once.").c_str());
    return 0;
}

void new_page_command(CommandContext& context, KeyCode) {
    PageList& pages = context.pages;
    if (pages.full()) {
        run_text_screen_command(context.page, show_no_more_pages, TextScreenCommand::RestoresImage);
        return;
    }
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n A new image, %d x %d unless you type another size. ", Document::DEFAULT_WIDTH,
                  Document::DEFAULT_HEIGHT);
    int width = Document::DEFAULT_WIDTH, height = Document::DEFAULT_HEIGHT;
    const SizeAnswer answer = ask_image_size(width, height, REFUSAL);
    if (answer == SizeAnswer::Left || answer == SizeAnswer::Refused) {
        reset_screen(context.page);
        return;
    }
    auto page = std::make_unique<Page>();
    if (!page->document().resize(width, height)) {
        refuse_image_size(REFUSAL, "Not enough memory for an image of that size.");
        reset_screen(context.page);
        return;
    }
    pages.select(pages.index_of(pages.adopt_after_current(std::move(page))));
    reset_screen(pages.current());
}
