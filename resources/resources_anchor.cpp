// Anchor of the quillora_resources library: the library's content is the compiled resource file
// (the tool icons); this translation unit only gives the static library a member.
namespace quillora_resources {
int anchor() {
    return 0;
}
}  // namespace quillora_resources
