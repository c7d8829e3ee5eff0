# shell_quote(OUT VALUE): VALUE as one single-quoted word of the shell.
function(shell_quote out value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${out} "'${value}'" PARENT_SCOPE)
endfunction()
