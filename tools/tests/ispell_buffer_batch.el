;; Runs M-x ispell-buffer over a file with velt as the ispell program, in
;; batch: each word ispell stops at is printed as LINE:COLUMN: WORD, the way
;; `velt check' reports it, and kept.
(require 'ispell)
(setq ispell-program-name (getenv "VELT"))
(setq ispell-local-dictionary-alist
      '(("american" "[[:alpha:]]" "[^[:alpha:]]" "['’]" nil ("-B") nil utf-8)))
(setq ispell-dictionary "american")
(setq ispell-personal-dictionary (getenv "VELT_PERSONAL"))
(advice-add 'ispell-command-loop :override
            (lambda (_miss _guess word start _end)
              (save-excursion
                (goto-char start)
                (princ (format "%d:%d: %s\n" (line-number-at-pos)
                               (1+ (current-column)) word)))
              nil))
(find-file (getenv "TEXT"))
(ispell-buffer)
