# bv_embed_blob(<target> <symbol> <blob-file> <generator-target>)
#
# Embeds a generated binary file into <target> with the assembler's .incbin, so large tables never
# pass through the C++ compiler. The data are 64-byte aligned and read as
#     extern "C" const unsigned char <symbol>_begin[], <symbol>_end[];
# The object is rebuilt whenever the blob changes.
function(bv_embed_blob target symbol blob generator)
    set(asm "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.S")
    file(GENERATE OUTPUT "${asm}" CONTENT
"    .section .rodata
    .balign 64
    .global ${symbol}_begin
    .type ${symbol}_begin, @object
${symbol}_begin:
    .incbin \"${blob}\"
    .global ${symbol}_end
    .type ${symbol}_end, @object
${symbol}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
")
    set_source_files_properties("${asm}" PROPERTIES
        LANGUAGE ASM
        GENERATED TRUE
        OBJECT_DEPENDS "${blob}")
    target_sources(${target} PRIVATE "${asm}")
    add_dependencies(${target} ${generator})
endfunction()
