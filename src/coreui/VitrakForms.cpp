#include "VitrakForms.h"

#include <memory>

namespace {
std::unique_ptr<TVitrakForms> g_forms;
}

TVitrakForms* GetVitrakForms()
{
    if (!g_forms)
        g_forms = std::make_unique<TVitrakForms>();
    return g_forms.get();
}

void DestroyVitrakForms()
{
    g_forms.reset();
}
