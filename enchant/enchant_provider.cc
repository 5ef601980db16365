// enchant_velt.so: the Enchant 2 provider (the provider interface of
// libenchant-2 2.3) over the VELT engine. Enchant keeps its own session and
// personal word lists and calls the provider besides; the provider keeps
// the personal words in <Enchant's user config dir>/velt/<tag>.tlx, so that
// VELT's own tools can use them too.
#include <enchant-provider.h>
#include <glib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "enchant/enchant_dictionary.h"
#include "enchant/provider_languages.h"

namespace velt {
namespace {

// Adapts Enchant's C callback tables to the engine's dictionary objects. init_enchant_provider
// fills the provider table; RequestDict turns a tag into an open EnchantDictionary and parks it in
// user_data, where the word callbacks find it again through Of. The EnchantDict owns that object
// until DisposeDict deletes it. Failures reach Enchant as text prefixed "velt: ", and string lists
// go out in GLib memory.
EnchantDictionary* Of(EnchantDict* me) {
  return static_cast<EnchantDictionary*>(me->user_data);
}

std::string_view Word(const char* word, size_t len) {
  return std::string_view(word, len);
}

// <Enchant's user config dir>/velt/<tag>.tlx; empty when Enchant has none.
std::string PersonalPath(const char* tag) {
  // Null is tested before the std::string is built, since a string cannot be made from null; the
  // path is a copy, so the original can be freed before returning.
  char* config = enchant_get_user_config_dir();
  if (config == nullptr) return {};
  std::string path = std::string(config) + "/velt/" + tag + ".tlx";
  free(config);
  return path;
}

int Check(EnchantDict* me, const char* const word, size_t len) {
  std::string error;
  // The result goes back to Enchant unchanged: 0 for a correct word, positive for an unknown one,
  // negative for an error. The error text is read only in the negative case.
  const int result = Of(me)->Check(Word(word, len), &error);
  if (result < 0) enchant_dict_set_error(me, ("velt: " + error).c_str());
  return result;
}

char** Suggest(EnchantDict* me, const char* const word, size_t len,
               size_t* out_n_suggs) {
  const std::vector<std::string> list = Of(me)->Suggest(Word(word, len));
  *out_n_suggs = list.size();
  if (list.empty()) return nullptr;
  // One pointer more than there are strings: g_new0 leaves the last one null, so three suggestions
  // take four slots and the list ends where g_strfreev expects. The strings are duplicated because
  // the vector dies on return.
  char** out = g_new0(char*, list.size() + 1);
  for (size_t i = 0; i < list.size(); ++i) out[i] = g_strdup(list[i].c_str());
  return out;
}

void AddToPersonal(EnchantDict* me, const char* const word, size_t len) {
  std::string error;
  if (!Of(me)->AddPersonal(Word(word, len), &error)) {
    enchant_dict_set_error(me, ("velt: " + error).c_str());
  }
}

void AddToSession(EnchantDict* me, const char* const word, size_t len) {
  std::string error;
  if (!Of(me)->AddSession(Word(word, len), &error)) {
    enchant_dict_set_error(me, ("velt: " + error).c_str());
  }
}

void AddToExclude(EnchantDict* me, const char* const word, size_t len) {
  std::string error;
  if (!Of(me)->Remove(Word(word, len), &error)) {
    enchant_dict_set_error(me, ("velt: " + error).c_str());
  }
}

EnchantDict* RequestDict(EnchantProvider* me, const char* const tag) {
  const ProviderLanguage* language = FindProviderLanguage(tag);
  if (language == nullptr) return nullptr;
  std::string error;
  // The path is built from the table's tag, not the caller's spelling, so "en-US" and "en_US"
  // share one en_US.tlx.
  std::unique_ptr<EnchantDictionary> dict =
      EnchantDictionary::Open(*language, PersonalPath(language->tag), &error);
  if (!dict) {
    enchant_provider_set_error(me, ("velt: " + error).c_str());
    return nullptr;
  }
  // Allocated only once the dictionary is open, so the failure return above has nothing to free.
  // Zeroing leaves callbacks not set below null.
  EnchantDict* out = g_new0(EnchantDict, 1);
  out->user_data = dict.release();
  out->check = Check;
  out->suggest = Suggest;
  out->add_to_personal = AddToPersonal;
  out->add_to_session = AddToSession;
  out->add_to_exclude = AddToExclude;
  return out;
}

void DisposeDict(EnchantProvider*, EnchantDict* dict) {
  // Must come before g_free, because Of reads user_data out of the record being freed.
  delete Of(dict);
  g_free(dict);
}

int DictionaryExists(EnchantProvider*, const char* const tag) {
  const ProviderLanguage* language = FindProviderLanguage(tag);
  // A tag outside the table stops at the null test, before the row is dereferenced.
  return language != nullptr && !LanguageFiles(*language).empty() ? 1 : 0;
}

char** ListDicts(EnchantProvider*, size_t* out_n_dicts) {
  const std::vector<std::string> tags = InstalledTags();
  *out_n_dicts = tags.size();
  if (tags.empty()) return nullptr;
  char** out = g_new0(char*, tags.size() + 1);
  for (size_t i = 0; i < tags.size(); ++i) out[i] = g_strdup(tags[i].c_str());
  return out;
}

const char* Identify(EnchantProvider*) { return "velt"; }
const char* Describe(EnchantProvider*) { return "VELT Provider"; }
void Dispose(EnchantProvider* me) { g_free(me); }

}  // namespace
}  // namespace velt

extern "C" __attribute__((visibility("default"))) EnchantProvider*
init_enchant_provider(void) {
  // Zeroed, so optional callbacks left unset read as null; Dispose gives the record back with the
  // matching g_free.
  EnchantProvider* provider = g_new0(EnchantProvider, 1);
  provider->dispose = velt::Dispose;
  provider->request_dict = velt::RequestDict;
  provider->dispose_dict = velt::DisposeDict;
  provider->dictionary_exists = velt::DictionaryExists;
  provider->identify = velt::Identify;
  provider->describe = velt::Describe;
  provider->list_dicts = velt::ListDicts;
  return provider;
}
