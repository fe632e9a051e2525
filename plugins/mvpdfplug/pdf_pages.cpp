// Over poppler's GLib binding, which renders through cairo and can leave form
// fields (widget annotations) out of a page.
#include "plugins/mvpdfplug/pdf_pages.h"

#include <fcntl.h>
#include <poppler.h>

#include <cmath>
#include <utility>
#include <vector>

#include "plugins/mvpdfplug/page_rotation.h"

namespace mvpdfplug {
namespace {

using render::Status;

template <class Object>
struct Unref {
    void operator()(Object* object) const { g_object_unref(object); }
};
using Document = std::unique_ptr<PopplerDocument, Unref<PopplerDocument>>;
using Page = std::unique_ptr<PopplerPage, Unref<PopplerPage>>;

// The document, or null with `locked` set when it wants a password that was
// not given (or not this one).
Document open(const NamedDocument& named, bool& locked) {
    locked = false;
    // poppler takes the descriptor it is given and closes it with the
    // document: it gets a copy. It reads a file at offsets of its own.
    const int copy = ::fcntl(named.file, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    GError* error = nullptr;
    Document pdf(poppler_document_new_from_fd(copy, named.password ? named.password->c_str() : nullptr, &error));
    locked = !pdf && error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
    if (error) g_error_free(error);
    return pdf;
}

// The page (from 1) of an open document; null when it has no such page.
Page pageOf(PopplerDocument* pdf, int number) {
    if (!pdf || number < 1 || number > poppler_document_get_n_pages(pdf)) return nullptr;
    return Page(poppler_document_get_page(pdf, number - 1));
}

// The page (from 1) of a document that opens without wanting a password.
Page openPage(const NamedDocument& named, int number, Document& pdf) {
    bool locked = false;
    pdf = open(named, locked);
    return pageOf(pdf.get(), number);
}

// The page's size before its rotation, and its rotation, in the reply.
Status measure(const NamedDocument& named, PopplerDocument* pdf, int number, render::Reply& reply) {
    const Page page = pageOf(pdf, number);
    if (!page) return Status::Refused;
    reply.rotation = PageRotation(named.file, named.password ? *named.password : std::string(), number);
    double width = 0, height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    // poppler gives the size as shown (turned); the size before turning is wanted.
    const bool turned = reply.rotation % 180 != 0;
    reply.width = turned ? height : width;
    reply.height = turned ? width : height;
    return Status::Ok;
}

// Hides the page's form fields (widget annotations) for as long as it lives:
// poppler draws them in every mode it renders, printing included.
class FormFieldsHidden {
public:
    explicit FormFieldsHidden(PopplerPage* page) : mapping_(poppler_page_get_annot_mapping(page)) {
        for (GList* item = mapping_; item; item = item->next) {
            PopplerAnnot* annot = static_cast<PopplerAnnotMapping*>(item->data)->annot;
            if (poppler_annot_get_annot_type(annot) != POPPLER_ANNOT_WIDGET) continue;
            const PopplerAnnotFlag flags = poppler_annot_get_flags(annot);
            if (flags & POPPLER_ANNOT_FLAG_HIDDEN) continue;
            poppler_annot_set_flags(annot, static_cast<PopplerAnnotFlag>(flags | POPPLER_ANNOT_FLAG_HIDDEN));
            changed_.push_back({annot, flags});
        }
    }
    ~FormFieldsHidden() {
        for (const auto& [annot, flags] : changed_) poppler_annot_set_flags(annot, flags);
        poppler_page_free_annot_mapping(mapping_);
    }
    FormFieldsHidden(const FormFieldsHidden&) = delete;
    FormFieldsHidden& operator=(const FormFieldsHidden&) = delete;

private:
    GList* mapping_;
    std::vector<std::pair<PopplerAnnot*, PopplerAnnotFlag>> changed_;
};

std::string owned(gchar* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

std::string dateText(GDateTime* date) {
    if (!date) return {};
    std::string out = owned(g_date_time_format(date, "%Y-%m-%d %H:%M:%S"));
    g_date_time_unref(date);
    return out;
}

std::string description(PopplerDocument* pdf, int item) {
    switch (item) {
        case 0: return owned(poppler_document_get_pdf_version_string(pdf));
        case 1: return owned(poppler_document_get_author(pdf));
        case 2: return owned(poppler_document_get_title(pdf));
        case 3: return owned(poppler_document_get_subject(pdf));
        case 4: return owned(poppler_document_get_keywords(pdf));
        case 5: return owned(poppler_document_get_creator(pdf));
        case 6: return owned(poppler_document_get_producer(pdf));
        case 7: return dateText(poppler_document_get_creation_date_time(pdf));
        case 8: return dateText(poppler_document_get_modification_date_time(pdf));
        default: return {};
    }
}

}  // namespace

Status OpenDocument(const NamedDocument& named, render::Reply& reply) {
    bool locked = false;
    const Document pdf = open(named, locked);
    if (!pdf && !locked) return Status::Refused;
    reply.locked = locked ? 1 : 0;
    reply.pages = pdf ? poppler_document_get_n_pages(pdf.get()) : 0;
    // A first page that cannot be measured leaves it to a request of its own.
    reply.measured = reply.pages >= 1 && measure(named, pdf.get(), 1, reply) == Status::Ok ? 1 : 0;
    return Status::Ok;
}

Status MeasurePage(const NamedDocument& named, int number, render::Reply& reply) {
    bool locked = false;
    const Document pdf = open(named, locked);
    return measure(named, pdf.get(), number, reply);
}

Status RenderPage(const NamedDocument& named, const render::Request& request, Surface& pixels) {
    Document pdf;
    const Page page = openPage(named, request.page, pdf);
    if (!page) return Status::Refused;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.width, request.height));
    if (const cairo_status_t made = cairo_surface_status(surface.get()); made != CAIRO_STATUS_SUCCESS)
        return made == CAIRO_STATUS_NO_MEMORY ? Status::OutOfMemory : Status::Refused;
    // The answer's rows have no padding, as cairo lays out 32-bit rows.
    if (cairo_image_surface_get_stride(surface.get()) != request.width * 4) return Status::Refused;
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // poppler draws the page turned by its rotation, in points from the top left.
    cairo_scale(cr, request.dpi / 72.0, request.dpi / 72.0);
    if (request.formFields) {
        poppler_page_render(page.get(), cr);
    } else {
        FormFieldsHidden hidden(page.get());
        poppler_page_render(page.get(), cr);
    }
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    if (drawn != CAIRO_STATUS_SUCCESS) return drawn == CAIRO_STATUS_NO_MEMORY ? Status::OutOfMemory : Status::Refused;
    pixels = std::move(surface);
    return Status::Ok;
}

Status DescribeDocument(const NamedDocument& named, std::string& texts) {
    bool locked = false;
    const Document pdf = open(named, locked);
    if (!pdf) return Status::Refused;
    for (int item = 0; item < render::kDescriptionCount; ++item) texts += description(pdf.get(), item) + '\0';
    texts += owned(poppler_document_get_metadata(pdf.get())) + '\0';
    return Status::Ok;
}

}  // namespace mvpdfplug
